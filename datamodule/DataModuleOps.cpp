// The layer's construction, its write and read helpers, its hooks and the
// small text helpers.
#include "DataModuleOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Clock.h"
#include "Logging.h"

TDataModuleOps::TDataModuleOps(TQevConnection *connection, const TParamCodeTables &codes, QObject *parent)
    : TParamAccessors(connection, codes, parent)
{
    // The service block counts as present until a read says otherwise.
    SetParamAvailable(227, true);
}

TDataModuleOps::~TDataModuleOps() = default;

// ---- hooks -----------------------------------------------------------------

void TDataModuleOps::WaitMs(int ms)
{
    qev::systemClock().sleepMs(ms);
}

bool TDataModuleOps::IsEditionFeatureJoined(uint32_t, uint32_t) const
{
    return false;
}

// ---- write helpers ---------------------------------------------------------

std::optional<int32_t> TDataModuleOps::TruncClamped(long double x, long double lo, long double hi)
{
    // NaN compares false with both bounds, so std::clamp would hand it on unchanged to the
    // truncation; it has to be caught first.
    if (std::isnan(x))
        return std::nullopt;
    return TruncRaw(std::clamp(x, lo, hi));
}

// The range follows from the form's width and sign: 8 bits give a span of 256, so -128..127 when
// signed and 0..255 when unsigned, and a raw 200 fits only the latter. An id without a form fits
// nothing.
bool TDataModuleOps::FitsElement(int id, int32_t raw, int form) const
{
    const TParamForm *f = ParamForm(id, form);
    if (!f)
        return false;
    // Computed in 64 bits, since a 32-bit element has a span of 2^32, which an int32_t cannot
    // hold.
    const int64_t span = int64_t(1) << f->bits;
    const int64_t lo = f->sign ? -span / 2 : 0;
    const int64_t hi = f->sign ? span / 2 - 1 : span - 1;
    return raw >= lo && raw <= hi;
}

bool TDataModuleOps::WriteElement(TWriteClass cls, int id, int index, std::optional<int32_t> raw, int form)
{
    // The empty test must stay first: it keeps *raw from being read when TruncClamped met a NaN.
    if (!raw || !FitsElement(id, *raw, form)) {
        qCDebug(lcDataModule) << "parameter" << id << "element" << index << ": value outside the element";
        return false;
    }
    // The id is passed on its own, so the code bits are masked out and only the descriptor's
    // remaining bits go along as flags.
    const uint32_t flags = ParamDescriptor(id, TDescShape::Element, form) & ~ecu::kDescCodeMask;
    return ClassWriteIndexed(cls, id, flags, index, *raw);
}

bool TDataModuleOps::WriteCell(TWriteClass cls, int id, int row, int col, std::optional<int32_t> raw)
{
    if (!raw || !FitsElement(id, *raw)) {
        qCDebug(lcDataModule) << "parameter" << id << "cell" << row << col << ": value outside the element";
        return false;
    }
    const TParamForm *f = ParamForm(id);
    const uint32_t flags = ParamDescriptor(id, TDescShape::Element) & ~ecu::kDescCodeMask;
    return ClassWriteMatrix(cls, id, flags, row, col, *raw, f->cols);
}

bool TDataModuleOps::InKMapShape(int row, int col, int imageRows) const
{
    constexpr int kImageCols = 12;
    // The row may equal the K map's count but must still lie in the image: with a count of 12 and
    // imageRows 12, row 12 is refused.
    return row >= 0 && row <= m_kMapRowCount && row < imageRows && col >= 0 && col < m_kMapColCount && col < kImageCols;
}

// ---- read helpers ----------------------------------------------------------

bool TDataModuleOps::LinkConnected() const
{
    ecu::EcuLink *link = Link();
    return link && link->IsConnected();
}

bool TDataModuleOps::ReadIntoImage(int id, uint32_t descriptor, int index, int first, int count)
{
    ecu::EcuLink *link = Link();
    auto slot = ImageSlot(id);
    // The slot must hold the whole range: first 12 with count 12 needs at least 24 elements.
    if (!link || count < 1 || first < 0 || size_t(first + count) > slot.size())
        return false;
    // The link fills this buffer, not the slot, so a read that breaks off cannot leave part of a
    // row in the image.
    std::vector<int32_t> values(size_t(count), 0);
    if (!link->ReadIndexedValue(descriptor, values.data(), count, index) || link->GetStatus() != ecu::kStatusOk)
        return false;
    std::copy(values.begin(), values.end(), slot.begin() + first);
    return true;
}

// ---- texts -----------------------------------------------------------------

QByteArray TDataModuleOps::AnsiStringConcat(const QByteArray &a, const QByteArray &b)
{
    return a + b;
}

QByteArray TDataModuleOps::AnsiStringOfChars(const char *text)
{
    // Null is tested before strlen, which needs a terminated text; the bytes are copied, so the
    // result doesn't depend on the caller's buffer.
    return text ? QByteArray(text, qsizetype(std::strlen(text))) : QByteArray();
}
