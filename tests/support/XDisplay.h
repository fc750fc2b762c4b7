#pragma once
// Reaching the X display the tests run on. A toolkit tries once and aborts when the server
// does not answer; a test waits for it instead, and fails with the display's name when it
// never answers.

#include <chrono>
#include <string>

namespace parivox::test {

// A connection to `name` (a Display*), trying again until `patience` runs out; nullptr if the
// display never took one.
void* OpenXDisplay(const std::string& name, std::chrono::milliseconds patience);
void CloseXDisplay(void* display);

// For a test main about to make its QApplication on DISPLAY: waits for the display and holds
// a connection to it for the object's life, so that a server which resets as its last client
// leaves cannot do so between this wait and the application's own connection. Ok() is false,
// after a message naming the display on stderr, when it never answered within `patience`;
// without DISPLAY there is nothing to wait for.
class TDisplayWait {
public:
    explicit TDisplayWait(std::chrono::milliseconds patience = std::chrono::seconds(30));
    ~TDisplayWait();
    TDisplayWait(const TDisplayWait&) = delete;
    TDisplayWait& operator=(const TDisplayWait&) = delete;
    bool Ok() const { return FOk; }

private:
    void* FDisplay = nullptr;
    bool FOk = true;
};

} // namespace parivox::test
