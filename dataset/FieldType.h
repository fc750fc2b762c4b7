#pragma once
// Field type codes shared by the framework, the DBF reader and the application.

namespace parivox {

enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftInteger = 3,
    ftBoolean = 5,
    ftFloat = 6,
    ftDate = 9,
    ftBlob = 15,
    ftMemo = 16,
    ftDBaseOle = 20,
};

} // namespace parivox
