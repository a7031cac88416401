/*
 * Builds the record lines of a command script and writes them to a device. A builder collects its
 * fields in a Record and returns the finished line; the matching writer hands that line to
 * writeRecord. A builder that is given too few values returns an empty array, which the writer
 * turns into false before the file is touched. The key methods at the end only choose the key; the
 * scrambling itself is not done here.
 */
#include "CommandScript.h"

#include <QIODevice>
#include <QString>
#include <vector>

#include "ConfigFile.h"
#include "Personalisation.h"
#include "SensorCurves.h"
#include "Windows1252.h"

namespace {

// Tags of the parameter records, written as numbers like every other field.
constexpr int kTagScalar = 0xF0;
constexpr int kTagElement = 0xF1;
constexpr int kTagArray = 0xF3;
constexpr int kTagRow = 0xF4;

// The built-in key of the command script (8-bit, at most 49 characters); the
// same in every edition, distinct from the editions' own keys.
constexpr QByteArrayView kDefaultScriptKey("qev-ehcf/7Rk2w9");

// One record line. Parameter records separate their fields by one blank; the
// head records put a blank after every field.
class Record {
public:
    enum Form { Separated, BlankAfterEach };
    explicit Record(Form form) : m_form(form) {}

    Record &tag(const char *text)
    {
        m_fields.append(QByteArray(text));
        return *this;
    }
    // The 64-bit parameter takes unsigned descriptors and signed values alike without changing
    // them; the cast then keeps the low 32 bits, so -1 becomes FFFFFFFF.
    Record &number(int64_t value)
    {
        // Upper-case hexadecimal of the 32-bit value, negative ones as their
        // two's complement.
        m_fields.append(QByteArray::number(uint32_t(value), 16).toUpper());
        return *this;
    }
    Record &numbers(std::span<const int32_t> values)
    {
        for (const int32_t v : values)
            number(v);
        return *this;
    }
    // Joining puts blanks between the fields only, so the head records need one more at the end. A
    // scalar record for descriptor 0x1234 and value -40 reads F0 1234 FFFFFFD8, then CR LF.
    QByteArray text() const
    {
        QByteArray line = m_fields.join(' ');
        if (m_form == BlankAfterEach)
            line.append(' ');
        return line.append("\r\n");
    }

private:
    Form m_form;
    QByteArrayList m_fields;
};

// A short write counts as a failure, but the bytes the device has already taken are not removed.
bool writeRecord(QIODevice *file, const QByteArray &record)
{
    if (!file || !file->isWritable())
        return false;
    return file->write(record) == record.size();
}

// The first n values, or an empty span with ok false when fewer are given.
std::span<const int32_t> firstValues(std::span<const int32_t> values, int n, bool *ok)
{
    *ok = n >= 0 && values.size() >= size_t(n);
    // An empty span is also the valid answer for n = 0, so callers must test ok and not the size.
    return *ok ? values.first(size_t(n)) : std::span<const int32_t>();
}

}  // namespace

QByteArray TCommandScript::ScalarRecord(uint32_t descriptor, int32_t value)
{
    return Record(Record::Separated).number(kTagScalar).number(descriptor).number(value).text();
}

QByteArray TCommandScript::ElementRecord(uint32_t descriptor, int32_t index, int32_t value)
{
    return Record(Record::Separated).number(kTagElement).number(descriptor).number(index).number(value).text();
}

// Descriptor 0x3012 asks for 3 values, so 1, 2, 10 gives F3 3012 1 2 A. Values beyond the third
// are ignored.
QByteArray TCommandScript::ArrayRecord(uint32_t descriptor, std::span<const int32_t> values)
{
    bool ok = false;
    const auto first = firstValues(values, ValueCount(descriptor), &ok);
    if (!ok)
        return QByteArray();
    return Record(Record::Separated).number(kTagArray).number(descriptor).numbers(first).text();
}

// The count from the descriptor is that of a single row; the row number is written as given,
// without a range check.
QByteArray TCommandScript::RowRecord(uint32_t descriptor, int32_t row, std::span<const int32_t> values)
{
    bool ok = false;
    const auto first = firstValues(values, ValueCount(descriptor), &ok);
    if (!ok)
        return QByteArray();
    return Record(Record::Separated).number(kTagRow).number(descriptor).number(row).numbers(first).text();
}

// The masks drop the higher bits: customer code 300 (0x12C) is written as 2C, and a sub-customer
// code of -1 as FFFF.
QByteArray TCommandScript::ClientCodesRecord(int clientCode, int subClientCode)
{
    return Record(Record::BlankAfterEach).tag("C0").number(clientCode & 0xFF).number(subClientCode & 0xFFFF).text();
}

// The thresholds go out unchanged whatever the flag says, so the caller must already have
// converted them for an inverted sensor.
QByteArray TCommandScript::LevelSensorRecord(bool inverted, const std::array<int, 4> &thresholds)
{
    Record r(Record::BlankAfterEach);
    r.tag("L0").number(inverted ? 1 : 0);
    for (const int t : thresholds)
        r.number(t);
    return r.text();
}

// Curve 1 with count 2, first -40, step 10 and points 5 and 6 gives T1 2 FFFFFFD8 A 5 6 and a
// closing blank. A curve number other than 0 or 1 gives an empty array.
QByteArray TCommandScript::CurveRecord(int curve, int count, int first, int step, std::span<const int32_t> points)
{
    bool ok = false;
    const auto used = firstValues(points, count, &ok);
    if (!ok || (curve != 0 && curve != 1))
        return QByteArray();
    return Record(Record::BlankAfterEach)
        .tag(curve == 0 ? "T0" : "T1")
        .number(count)
        .number(first)
        .number(step)
        .numbers(used)
        .text();
}

bool TCommandScript::WriteScriptScalar(QIODevice *file, uint32_t descriptor, int32_t value)
{
    return writeRecord(file, ScalarRecord(descriptor, value));
}

bool TCommandScript::WriteScriptElement(QIODevice *file, uint32_t descriptor, int32_t index, int32_t value)
{
    return writeRecord(file, ElementRecord(descriptor, index, value));
}

bool TCommandScript::WriteScriptArray(QIODevice *file, uint32_t descriptor, std::span<const int32_t> values)
{
    const QByteArray record = ArrayRecord(descriptor, values);
    // The empty record must be caught here: writeRecord would write zero bytes, find that equal to
    // the record's size and report success.
    return !record.isEmpty() && writeRecord(file, record);
}

bool TCommandScript::WriteScriptRow(QIODevice *file, uint32_t descriptor, int32_t row, std::span<const int32_t> values)
{
    const QByteArray record = RowRecord(descriptor, row, values);
    return !record.isEmpty() && writeRecord(file, record);
}

bool TCommandScript::WriteScriptClientCodes(QIODevice *file, int clientCode, int subClientCode)
{
    return writeRecord(file, ClientCodesRecord(clientCode, subClientCode));
}

bool TCommandScript::WriteScriptClientCodes(QIODevice *file, const TPersonalisation &pers)
{
    return WriteScriptClientCodes(file, pers.GetCliCode(), pers.GetSubCliCode());
}

bool TCommandScript::WriteScriptLevelSensor(QIODevice *file, bool inverted, const std::array<int, 4> &thresholds)
{
    return writeRecord(file, LevelSensorRecord(inverted, thresholds));
}

bool TCommandScript::WriteScriptCurve(QIODevice *file, int curve, int count, int first, int step,
                                      std::span<const int32_t> points)
{
    const QByteArray record = CurveRecord(curve, count, first, step, points);
    return !record.isEmpty() && writeRecord(file, record);
}

// Copies the points into one contiguous block, as the record builder takes a span. The vector is
// exactly as long as the count passed with it, so the builder cannot find too few points.
static bool writeCurve(QIODevice *file, int which, const TSensorCurve &curve)
{
    std::vector<int32_t> points(size_t(curve.Count()));
    for (int i = 0; i < curve.Count(); ++i)
        points[size_t(i)] = curve.Point(i);
    return TCommandScript::WriteScriptCurve(file, which, curve.Count(), curve.First(), curve.Step(), points);
}

bool TCommandScript::WriteScriptCurveT0(QIODevice *file, const TSensorCurve &gasCurve)
{
    return writeCurve(file, 0, gasCurve);
}

bool TCommandScript::WriteScriptCurveT1(QIODevice *file, const TSensorCurve &reducerCurve)
{
    return writeCurve(file, 1, reducerCurve);
}

QByteArray TCommandScript::DefaultScriptScrambleKey()
{
    return kDefaultScriptKey.toByteArray();
}

// The length is judged after the conversion, so the limit counts 8-bit characters as the scrambler
// sees them. Writer and reader must both get their key here, or the fallback could differ between
// them.
QByteArray TCommandScript::ScriptScrambleKey(const QString &setting)
{
    const QByteArray stored = qev::toWindows1252(setting);
    return qev::scrambler::isUsableKey(stored) ? stored : DefaultScriptScrambleKey();
}
