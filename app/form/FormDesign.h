#pragma once
// The main window as designed: its client size, every control's place at 96 pixels per inch,
// and its texts (UTF-8). Each face lays its controls out from these.

namespace parivox::design {

struct TRect {
    int Left;
    int Top;
    int Width;
    int Height;
};

// The client size the window is laid out for; anchored controls follow the difference.
inline constexpr int Width = 868;
inline constexpr int Height = 606;

inline constexpr TRect Label2{8, 8, 851, 32};
inline constexpr TRect Label1{8, 46, 760, 32};
inline constexpr TRect Label3{8, 88, 277, 16};
inline constexpr TRect Label7{16, 111, 130, 16};
inline constexpr TRect Label8{221, 110, 459, 16};
inline constexpr TRect DirectoryEdit1{16, 128, 185, 24};
inline constexpr TRect FileList{221, 128, 363, 125};
inline constexpr int FileListItemHeight = 16;
inline constexpr TRect SpeedButton1{12, 165, 185, 22};
inline constexpr TRect Label6{12, 267, 335, 16};
inline constexpr TRect Button1{353, 269, 200, 32};
inline constexpr TRect CheckBarCodes{32, 284, 265, 17};
inline constexpr TRect Label4{12, 307, 828, 16};
inline constexpr TRect Memo1{16, 328, 835, 228};  // anchored to all four sides
inline constexpr TRect Button2{16, 567, 89, 27};  // anchored to the left and bottom
inline constexpr TRect Button3{120, 567, 97, 27}; // anchored to the left and bottom

// Character heights in pixels of the window's face (Tahoma): every control's, and the
// comparison button's bold one.
inline constexpr int FontHeight = 13;
inline constexpr int Button1FontHeight = 16;

inline constexpr const char* Caption = "Программа для поиска товаров с одинаковым штрих-кодом";
inline constexpr const char* Label2Text
    = "Вы обновили библиотеки Kalmo9.dll и KalmoRep9.dll? Если так, то выберите меню \"Экспорт \\ Параметры экспорта для товаров"
      "\n"
      "и найдите флаг \"Экспортировать все товары\". Нашли? Значит все в порядке! Снимите его и нажмите \"ОК\". Начнем?";
inline constexpr const char* Label1Text
    = "1. Выполните на АЗС или в Офисе экспорт справочника товаров (из меню \"Экспорт\") для всех товарных отделов для всех АЗС."
      "\n"
      "Обязательно укажите несколько последних смен (диапазон должен быть не менее 2-х месяцев).";
inline constexpr const char* Label3Text = "2. Укажите полученные файлы экспорта (dbf):";
inline constexpr const char* Label7Text = "Укажите директорию:";
inline constexpr const char* Label8Text
    = "Поставьте флаг напротив файлов, соответствующих справочникам товаров:";
inline constexpr const char* SpeedButton1Text = "Обновить список файлов";
inline constexpr const char* Label6Text = "3. Начните сравнение с помощью нажатия этой кнопки:";
inline constexpr const char* Button1Text = "Начать сравнение";
inline constexpr const char* CheckBarCodesText = "Проверять правильность штрих-кодов";
inline constexpr const char* Label4Text
    = "4. Ознакомьтесь с результатами сравнения. При необходимости сохраните результаты в файл "
      "или скопируйте в MS Word и распечатайте:";
inline constexpr const char* Button2Text = "Копировать";
inline constexpr const char* Button2Hint = "Убедитесь, что текущая раскладка - "
                                           "\n"
                                           "РУССКАЯ!";
inline constexpr const char* Button3Text = "Сохранить...";

// The save dialog.
inline constexpr const char* SaveTitle = "Укажите имя файла";
inline constexpr const char* SaveFileName = "РезультатСравнения";
inline constexpr const char* SaveInitialDir = "C:\\VORTA";
inline constexpr const char* TextFileFilter = "Текстовый файл (*.txt)";
inline constexpr const char* WorkbookFilter = "Книга Excel (*.xlsx)";
inline constexpr const char* AllFilesFilter = "Все файлы (*.*)";

// The progress window's caption while the comparison runs.
inline constexpr const char* ProgressCaption = "Сравнение справочников товаров";

// The folder shown when no comparison has run yet.
inline constexpr const char* DefaultExportFolder = "C:\\VORTA\\Export";

} // namespace parivox::design
