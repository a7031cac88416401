/*
 * Turns the five bytes of a status reply into what the calibration window shows, and builds the
 * closing note. DecodeStatusReply feeds StatusView, which picks either the reasons from ErrorText
 * or a phase message with a percentage; InjectorHint's result goes into NoteBaseText. The
 * functions keep no state of their own, and their texts come through the caller's lookup by id.
 */
#include "AutocalibrationRules.h"

#include <algorithm>

#include "DiagnosiRules.h"

namespace autocal {

TStatusReply DecodeStatusReply(const std::array<uint8_t, kStatusReplyLength> &bytes)
{
    TStatusReply r;
    r.phase = bytes[0];
    r.errors = bytes[1];
    r.detail = bytes[2];
    // Both bytes are unsigned, so the value lies in 0..65535: 4 and 176 give 4 * 256 + 176 = 1200,
    // which ReplyPressureBar turns into 1.2.
    r.pressureMilliBar = bytes[3] * 256 + bytes[4];
    return r;
}

QString RpmRangeText(int calibrationRpm, const TTextFn &text)
{
    if (calibrationRpm <= 1000)
        return text(540);
    return text(433) + QLatin1Char(' ') + QString::number(calibrationRpm - 300) + QLatin1Char('-') +
           QString::number(calibrationRpm + 300) + QLatin1Char(' ') + text(434);
}

QString ErrorText(uint8_t errors, uint8_t detail, bool detailFeature, const TTextFn &text)
{
    // Table order is line order on screen, not bit order: errors 0x06 lists 440 before 442.
    static constexpr struct {
        uint8_t bit;
        int text;
    } kReasons[] = {{0x04, 440}, {0x08, 441}, {0x02, 442}, {0x01, 443}, {0x10, 444}, {0x20, 510}, {0x40, 511}};
    QString message = text(439);
    for (const auto &r : kReasons)
        if (errors & r.bit)
            message += QLatin1Char('\n') + text(r.text);
    if (detailFeature && (errors & 0x80)) {
        if (detail & 0x01)
            message += QLatin1Char('\n') + text(969);
        else if (detail & 0x02)
            message += QLatin1Char('\n') + text(970);
    }
    return message;
}

TStatusView StatusView(const TStatusReply &reply, int calibrationRpm, bool detailFeature, const TTextFn &text)
{
    TStatusView v;
    // Error bits win over the phase: the progress drops to 0 whatever phase came with them.
    if (reply.errors != 0) {
        v.kind = TStatusView::Error;
        v.text = ErrorText(reply.errors, reply.detail, detailFeature, text);
        v.progress = 0;
        return v;
    }
    // Integer division: phase 5 gives 500 / 13 = 38. Phase 12 would give 92 and is set to 95
    // below.
    v.progress = std::min(100, reply.phase * 100 / 13);
    switch (reply.phase) {
    case 0:
    case 1: v.text = text(432); break;
    case 2: v.text = RpmRangeText(calibrationRpm, text); break;
    case 10: v.text = text(436); break;
    case 11: v.text = text(437); break;
    case kLastPhase:
        v.kind = TStatusView::LastPhase;
        v.text = text(437);
        v.progress = 95;
        break;
    default:
        if (reply.phase > kLastPhase)
            v.kind = TStatusView::Beyond;
        else
            v.text = text(435);  // 3..9
        break;
    }
    return v;
}

double ReplyPressureBar(const TStatusReply &reply) { return reply.pressureMilliBar * 0.001; }

QString InjectorHint(bool read, const std::array<int32_t, 6> &e, double injectorTimeMs, const TTextFn &text)
{
    if (!read || e[2] == 0 || e[3] == 0 || e[4] == 0)
        return {};
    int id = 0;
    if (e[4] < e[2])
        id = 970;
    else if (e[3] < e[4])
        id = 969;
    else
        return {};
    // With element 4 at -10 and a time of 5 ms this is 5 * 90 * 0.01 = 4.5 ms.
    const double ms = injectorTimeMs * (e[4] + 100) * 0.01;
    return text(id) + QStringLiteral(" (t.gas ") + diagnosi::FormatFixed(ms, 15, 2) + QStringLiteral("ms)");
}

QString NoteBaseText(bool detailFeature, const QString &hint, const TTextFn &text)
{
    if (!detailFeature)
        return text(451);
    return hint.isEmpty() ? text(438) : hint;
}

bool KMapAverage(const std::function<int(int, int)> &cell, int rows, int cols, double *average)
{
    // On false *average stays unwritten, so test the result before reading it.
    if (rows <= 0 || cols <= 0)
        return false;
    double sum = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            sum += cell(r, c);
    *average = sum / (double(rows) * cols);
    return true;
}

}  // namespace autocal
