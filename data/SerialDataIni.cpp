// The data items in configuration files: one key per element (user values in
// "%g" form or raw integers), and the one-line hexadecimal form.
#include <cmath>
#include <optional>
#include <vector>

#include "IniFile.h"
#include "Logging.h"
#include "QevArrayData.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevVector.h"

// ---- helpers ----

bool TQevSerialData::StrToFloatAnySeparator(const QString &text, double *value)
{
    // Either separator is read as the decimal point, whatever the locale.
    QString t = text.trimmed();
    if (t.contains(QLatin1Char('.')) && t.contains(QLatin1Char(',')))
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);  // C locale, always
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

static bool parseHexField(const QString &field, int *value)
{
    // Hexadecimal digits only, any number of leading zeros, at most eight
    // significant digits; negative values are their 32-bit two's complement.
    qsizetype start = 0;
    while (start < field.size() && field[start] == QLatin1Char('0'))
        ++start;
    if (field.size() - start > 8)
        return false;
    uint v = 0;
    for (qsizetype i = start; i < field.size(); ++i) {
        const char16_t ch = field[i].unicode();
        int digit = -1;
        if (ch >= u'0' && ch <= u'9')
            digit = ch - u'0';
        else if (ch >= u'A' && ch <= u'F')
            digit = ch - u'A' + 10;
        else if (ch >= u'a' && ch <= u'f')
            digit = ch - u'a' + 10;
        if (digit < 0)
            return false;
        v = (v << 4) | uint(digit);
    }
    *value = int(v);  // an empty field is 0
    return true;
}

bool TQevSerialData::GetHexToken(int index, const QString &text, int *value)
{
    if (text.isEmpty() || index < 0)
        return false;
    const QStringList fields = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (index >= fields.size())
        return false;
    int v = 0;
    if (!parseHexField(fields[index], &v))
        v = 0;
    if (value)
        *value = v;
    return true;
}

QString TQevSerialData::FormatUserValue(double value)
{
    // "%g" with '.', whatever the locale. A tie at the sixth digit rounds away
    // from zero, and a negative zero is written 0.
    return QString::number(value, 'g', 6);
}

bool TQevSerialData::fileKeysUsable(bool *result) const
{
    const bool noSection = m_fileSection.isEmpty(), noKey = m_fileKeyName.isEmpty();
    if (noSection || noKey) {
        *result = noSection && noKey;  // no part in files; half a name is an error
        return false;
    }
    return true;
}

// ---- per element ----

bool TQevSerialData::SaveToIni(TQevIniFile &ini)
{
    bool result = false;
    if (!fileKeysUsable(&result))
        return result;
    for (int k = 0; k < fileElementCount(); ++k) {
        if (m_storeUserValue)
            ini.writeString(m_fileSection, fileElementKey(k), FormatUserValue(fileElementUser(k)));
        else
            ini.writeInteger(m_fileSection, fileElementKey(k), fileElementRaw(k));
    }
    return true;
}

bool TQevSerialData::LoadFromIni(TQevIniFile &ini)
{
    bool result = false;
    if (!fileKeysUsable(&result))
        return result;
    return loadFileElements(ini);
}

// Reads a raw integer: the two reads with defaults 0 and 1 differ when the
// text is no integer.
bool TQevSerialData::readRawInteger(TQevIniFile &ini, const QString &section, const QString &key, int *value)
{
    const int a = ini.readInteger(section, key, 0);
    if (a != ini.readInteger(section, key, 1))
        return false;
    *value = a;
    return true;
}

bool TQevSerialData::inSection(const QString &section, bool (TQevSerialData::*op)(TQevIniFile &), TQevIniFile &ini)
{
    const QString kept = m_fileSection;
    m_fileSection = section;
    const bool ok = (this->*op)(ini);
    m_fileSection = kept;
    return ok;
}

bool TQevSerialData::SaveToIniSection(TQevIniFile &ini, const QString &section)
{
    return inSection(section, &TQevSerialData::SaveToIni, ini);
}

bool TQevSerialData::LoadFromIniSection(TQevIniFile &ini, const QString &section)
{
    return inSection(section, &TQevSerialData::LoadFromIni, ini);
}

// ---- hex lines ----

QStringList TQevSerialData::hexHead(const char *tag, int cols, int rows) const
{
    return {QLatin1String(tag), hexField(int(m_descriptor)), hexField(m_dataMask), hexField(cols), hexField(rows)};
}

bool TQevSerialData::hexHeadMatches(const QList<int> &fields, const char *tag) const
{
    return fields.size() >= 3 && fields[0] == QByteArrayView(tag).toInt(nullptr, 16) &&
           uint32_t(fields[1]) == m_descriptor && fields[2] == m_dataMask;
}

bool TQevSerialData::SaveToIniHex(TQevIniFile &ini)
{
    bool result = false;
    if (!fileKeysUsable(&result))
        return result;
    ini.writeString(m_fileSection, m_fileKeyName, hexLine());
    return true;
}

bool TQevSerialData::LoadFromIniHex(TQevIniFile &ini)
{
    bool result = false;
    if (!fileKeysUsable(&result))
        return result;
    if (!ini.valueExists(m_fileSection, m_fileKeyName))
        return false;
    // The file is only read, never changed.
    const QStringList fields =
        ini.readString(m_fileSection, m_fileKeyName).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<int> values;
    values.reserve(fields.size());
    for (const QString &f : fields) {
        int v = 0;
        if (!parseHexField(f, &v)) {
            qCWarning(lcData) << objectName() << "hex line of" << m_fileKeyName << "holds a field that is not hexadecimal";
            return false;
        }
        values.append(v);
    }
    const bool ok = hexLoad(values);
    if (!ok)
        broadcastChanged();
    return ok;
}

bool TQevSerialData::ReadHexField(TQevIniFile &ini, int index, int *value)
{
    if (m_fileSection.isEmpty() || m_fileKeyName.isEmpty() || !ini.valueExists(m_fileSection, m_fileKeyName))
        return false;
    return GetHexToken(index, ini.readString(m_fileSection, m_fileKeyName), value);
}

// ---- number ----

QString TQevNumber::fileElementKey(int) const
{
    switch (Type()) {
    case ntSingle:
        return FileKeyName();
    case ntVectorElement:
        return indexedKey(m_rowIndex);
    case ntMatrixElement:
        break;
    }
    return indexedKey(m_rowIndex, m_colIndex);
}

bool TQevNumber::loadFileElements(TQevIniFile &ini)
{
    const QString key = fileElementKey(0);
    if (!ini.valueExists(FileSection(), key))
        return false;
    // The old read mode keeps a value that fits, without writing it; it is
    // the item's value from now on, not one still to be read from the ECU.
    auto keep = [this](int r) {
        if (!FitsElement(r))
            return false;
        m_raw = r;
        m_valid = true;
        broadcastChanged();
        return true;
    };
    bool ok;
    if (StoreUserValue()) {
        double u = 0;
        if (!StrToFloatAnySeparator(ini.readString(FileSection(), key), &u))
            return false;
        if (OldReadFileMode())
            return keep(UserToEcu(u, &m_raw));
        ok = SetValue(u);
    } else {
        int r = 0;
        if (!readRawInteger(ini, FileSection(), key, &r))
            return false;
        if (OldReadFileMode())
            return keep(r);
        ok = WriteRawMasked(r);
    }
    if (!ok)
        broadcastChanged();
    return ok;
}

namespace {
// The tags of the hex lines, by the item's type.
const char *const kNumberTags[] = {"F0", "F1", "F2"};
const char *const kVectorTags[] = {"F3", "F4", "F5"};
const char *const kMatrixTags[] = {"F6", "F7", "F8"};
}  // namespace

QString TQevNumber::hexLine() const
{
    const char *const *tags = kNumberTags;
    const int c = m_colIndex > 1 ? m_colIndex : 1;
    const int r = m_rowIndex > 1 ? m_rowIndex : 1;
    return (hexHead(tags[Type()], c, r) << hexField(m_raw)).join(QLatin1Char(' '));
}

bool TQevNumber::hexLoad(const QList<int> &fields)
{
    // Exactly one value after the five head fields.
    if (fields.size() != 6 || !hexHeadMatches(fields, kNumberTags[Type()]))
        return false;
    return WriteRawMasked(fields[5]);
}

// ---- vector and matrix ----

bool TQevArrayData::loadFileElements(TQevIniFile &ini)
{
    // The values the file gives; the other elements take the item's value as
    // it stands after any re-read that a partial mask makes.
    const int n = elementCount();
    std::vector<std::optional<int>> fromFile(static_cast<size_t>(n));
    bool readItem = false;
    for (int k = 0; k < n; ++k) {
        const QString key = fileElementKey(k);
        if (!ini.valueExists(FileSection(), key))
            continue;  // the element keeps its value
        int r = 0;
        if (StoreUserValue()) {
            double u = 0;
            if (!StrToFloatAnySeparator(ini.readString(FileSection(), key), &u))
                continue;
            r = elementUserToRaw(k, u);
        } else {
            if (!readRawInteger(ini, FileSection(), key, &r))
                continue;
            if (!IsFullMask()) {
                if (!readItem) {
                    ReadFromEcu();
                    readItem = true;
                }
                r = mergeMasked(m_raw[size_t(k)], r);
            }
        }
        if (!FitsElement(r)) {
            qCDebug(lcData) << objectName() << "file value of" << key << "does not fit: skipped";
            continue;
        }
        fromFile[size_t(k)] = r;
    }
    if (int(m_raw.size()) != n)
        return false;
    std::vector<int> raw(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        raw[size_t(k)] = fromFile[size_t(k)].value_or(m_raw[size_t(k)]);
    if (OldReadFileMode()) {
        m_raw = raw;
        m_valid = true;
        broadcastChanged();
        return true;
    }
    const bool ok = WriteValuesMasked(raw.data());
    if (!ok)
        broadcastChanged();
    return ok;
}

// ---- vector ----

QString TQevVector::fileElementKey(int k) const
{
    switch (Type()) {
    case vtSingle:
        return indexedKey(k);
    case vtMatrixRow:
        return indexedKey(m_rowIndex, k);
    case vtMatrixCol:
        break;
    }
    return indexedKey(k, m_colIndex);
}

QString TQevVector::hexLine() const
{
    QStringList f = hexHead(kVectorTags[Type()], m_dimension, 1);
    for (int v : m_raw)
        f.append(hexField(v));
    return f.join(QLatin1Char(' '));
}

bool TQevVector::hexLoad(const QList<int> &fields)
{
    // A line made for another item or shape is refused, and so is one with
    // more values than the vector; missing values are 0.
    if (fields.size() < 5 || !hexHeadMatches(fields, kVectorTags[Type()]) || fields[3] != m_dimension ||
        fields[4] != 1 || fields.size() > 5 + m_dimension)
        return false;
    std::vector<int> values(size_t(m_dimension), 0);
    for (int i = 0; i < m_dimension && 5 + i < fields.size(); ++i)
        values[size_t(i)] = fields[5 + i];
    return WriteValuesMasked(values.data());
}

// ---- matrix ----

QString TQevMatrix::fileElementKey(int k) const
{
    const int r = k / m_cols, c = k % m_cols;
    switch (Type()) {
    case mtSingle:
        return FileKeyName();
    case mtVector:
        return indexedKey(m_cols == 1 ? r : c);
    case mtMatrix:
        break;
    }
    return indexedKey(r, c);
}

QString TQevMatrix::hexLine() const
{
    QStringList f = hexHead(kMatrixTags[Type()], m_cols, m_rows);
    for (int c = 0; c < m_cols; ++c)
        for (int r = 0; r < m_rows; ++r)
            f.append(hexField(m_raw[cell(r, c)]));
    return f.join(QLatin1Char(' '));
}

bool TQevMatrix::hexLoad(const QList<int> &fields)
{
    // The counts of the line must be the map's; values come column by column,
    // missing ones are 0, surplus ones make the line unreadable.
    if (fields.size() < 5 || !hexHeadMatches(fields, kMatrixTags[Type()]) || fields[3] != m_cols ||
        fields[4] != m_rows || fields.size() > 5 + elementCount())
        return false;
    std::vector<int> cells(size_t(elementCount()), 0);
    for (int k = 0; 5 + k < fields.size(); ++k) {
        const int c = k / m_rows, r = k % m_rows;
        cells[cell(r, c)] = fields[5 + k];
    }
    return WriteValuesMasked(cells.data());
}
