#pragma once
// Puts process-wide settings back as they were when the guard was made, so that a test (or
// a fuzz input) may change them freely: the regional formats (FormatSettings()) or the
// progress viewer's (ProgressSettings()).

namespace parivox::test {

template <typename TSettings>
class TSettingsGuard {
public:
    explicit TSettingsGuard(TSettings& settings) : FSettings(settings), FSaved(settings) {}
    ~TSettingsGuard() { FSettings = FSaved; }
    TSettingsGuard(const TSettingsGuard&) = delete;
    TSettingsGuard& operator=(const TSettingsGuard&) = delete;

private:
    TSettings& FSettings;
    TSettings FSaved;
};

} // namespace parivox::test
