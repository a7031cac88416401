// Hue, saturation and value: the colour model of the grid's thermography styles.
#pragma once

#include <cstdint>

// A colour as hue (degrees, 0..360), saturation and value (0..1); the setters
// clamp to those ranges.
class THsvColor {
public:
    THsvColor() = default;
    THsvColor(double hue, double saturation, double value);

    double Hue() const { return m_hue; }
    double Saturation() const { return m_saturation; }
    double Value() const { return m_value; }
    void SetHue(double v);
    void SetSaturation(double v);
    void SetValue(double v);

private:
    double m_hue = 0;
    double m_saturation = 0;
    double m_value = 0;
};

struct TRgbColor {
    double red, green, blue;  // 0..1
};

// Inputs are clamped again; a hue of exactly 360 is red, like 0. The
// arithmetic runs in single precision.
TRgbColor HsvToRgb(double hue, double saturation, double value);
// 0x00BBGGRR, each channel trunc(channel * 255).
uint32_t HsvToColor(const THsvColor &c);
