#pragma once
// CDpiScaler: the screen's DPI, read once, and lengths scaled from 96 DPI to it.
// A record asks the primary screen unless it is given a source of its own (a
// window's creator may hand one, tests do); when no screen can be asked it keeps
// 96 in both directions.
#include <functional>
#include <optional>

struct ScreenDpi {
    int x;
    int y;
};

// Returns the screen's DPI, or nothing when the screen cannot be asked.
using ScreenDpiSource = std::function<std::optional<ScreenDpi>()>;

// The primary screen's logical DPI, or nothing without a GUI application object.
std::optional<ScreenDpi> PrimaryScreenDpi();

// n * numerator / denominator rounded half away from zero, computed in 64 bits;
// -1 when the denominator is 0 or the result does not fit an int.
int MulDiv(int n, int numerator, int denominator);

class CDpiScaler {
public:
    CDpiScaler() = default;
    explicit CDpiScaler(ScreenDpiSource source) : m_source(std::move(source)) {}
    CDpiScaler(bool initialised, int dpiX, int dpiY) : m_initialised(initialised), m_dpiX(dpiX), m_dpiY(dpiY) {}

    // Reads the screen once in the object's life. When the screen cannot be asked
    // the values stay as they were, and the record still counts as initialised.
    void Init();

    int ScaleX(int n);   // n * dpiX / 96
    int ScaleY(int n);   // n * dpiY / 96
    int UnscaleY(int n); // n * 96 / dpiY

    bool IsInitialised() const { return m_initialised; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }

private:
    bool m_initialised = false;
    int m_dpiX = 96;
    int m_dpiY = 96;
    ScreenDpiSource m_source = PrimaryScreenDpi;
};

// A record already read from the source (the primary screen unless given another):
// what windows scale their fonts and templates with.
CDpiScaler ScreenDpiScaler(const ScreenDpiSource& source = PrimaryScreenDpi);
