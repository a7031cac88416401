/*
 * Every input is clamped before use, so the conversion works on hue 0..360 and the other two in
 * 0..1. The hue circle is cut into six sectors of 60 degrees, and the packed colour is built from
 * the resulting channels.
 */
#include "Hsv.h"

#include <algorithm>

namespace {

double clamp(double v, double top)
{
    return std::clamp(v, 0.0, top);
}

}  // namespace

THsvColor::THsvColor(double hue, double saturation, double value)
{
    SetHue(hue);
    SetSaturation(saturation);
    SetValue(value);
}

void THsvColor::SetHue(double v)
{
    m_hue = clamp(v, 360.0);
}

void THsvColor::SetSaturation(double v)
{
    m_saturation = clamp(v, 1.0);
}

void THsvColor::SetValue(double v)
{
    m_value = clamp(v, 1.0);
}

TRgbColor HsvToRgb(double hue, double saturation, double value)
{
    float h = float(clamp(hue, 360.0));
    const float s = float(clamp(saturation, 1.0));
    const float v = float(clamp(value, 1.0));
    if (s == 0.0f)
        return {v, v, v};
    // Left at 360, h would become 6 and take the default sector with f = 0, giving magenta instead
    // of red.
    if (h == 360.0f)
        h = 0.0f;
    h /= 60.0f;
    const int i = int(h);
    const float f = h - float(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

uint32_t HsvToColor(const THsvColor &c)
{
    const TRgbColor rgb = HsvToRgb(c.Hue(), c.Saturation(), c.Value());
    // The fraction is dropped, so 0.5 gives 127, not 128.
    auto byte = [](double ch) { return uint32_t(std::clamp(int(ch * 255), 0, 255)); };
    return byte(rgb.red) | (byte(rgb.green) << 8) | (byte(rgb.blue) << 16);
}
