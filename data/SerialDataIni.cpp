// The data items in configuration files: one key per element (user values in
// "%g" form or raw integers), and the one-line hexadecimal form.
#include <cmath>

#include "IniFile.h"
#include "Logging.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevVector.h"
#include "WinMessages.h"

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
    // Up to eight hex digits; negative values are their 32-bit two's complement.
    if (field.isEmpty()) {
        *value = 0;
        return true;
    }
    if (field.size() > 8)
        return false;
    bool ok = false;
    const uint v = field.toUInt(&ok, 16);
    if (!ok || field.startsWith(QLatin1Char('+')) || field.startsWith(QLatin1Char('-')))
        return false;
    *value = int(v);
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
    return QString::number(value, 'g', 6);  // "%g" with '.', whatever the locale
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

bool TQevSerialData::allFit(const int *values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!FitsElement(values[i]))
            return refuseWrite();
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
static bool readRawInteger(TQevIniFile &ini, const QString &section, const QString &key, int *value)
{
    const int a = ini.readInteger(section, key, 0);
    if (a != ini.readInteger(section, key, 1))
        return false;
    *value = a;
    return true;
}

bool TQevSerialData::loadArrayElements(TQevIniFile &ini)
{
    const int n = fileElementCount();
    QList<int> raw(n);
    for (int k = 0; k < n; ++k)
        raw[k] = fileElementRaw(k);
    bool readItem = false;
    for (int k = 0; k < n; ++k) {
        const QString key = fileElementKey(k);
        if (!ini.valueExists(m_fileSection, key))
            continue;  // the element keeps its value
        int r = 0;
        if (m_storeUserValue) {
            double u = 0;
            if (!StrToFloatAnySeparator(ini.readString(m_fileSection, key), &u))
                continue;
            r = fileElementUserToRaw(k, u);
        } else {
            if (!readRawInteger(ini, m_fileSection, key, &r))
                continue;
            if (!IsFullMask()) {
                if (!readItem) {
                    ReadFromEcu();
                    readItem = true;
                }
                r = (fileElementRaw(k) & ~m_dataMask) | (r & m_dataMask);
            }
        }
        if (!FitsElement(r)) {
            qCDebug(lcData) << objectName() << "file value of" << key << "does not fit: skipped";
            continue;
        }
        raw[k] = r;
    }
    if (m_oldReadFileMode) {
        arraySetCached(raw);
        Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
        return true;
    }
    const bool ok = arrayWriteMasked(raw);
    if (!ok)
        Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
    return ok;
}

int TQevSerialData::fileElementUserToRaw(int, double)
{
    return kNoTable;
}

void TQevSerialData::arraySetCached(const QList<int> &) {}

bool TQevSerialData::arrayWriteMasked(const QList<int> &)
{
    return false;
}

bool TQevSerialData::SaveToIniSection(TQevIniFile &ini, const QString &section)
{
    const QString kept = m_fileSection;
    m_fileSection = section;
    const bool ok = SaveToIni(ini);
    m_fileSection = kept;
    return ok;
}

bool TQevSerialData::LoadFromIniSection(TQevIniFile &ini, const QString &section)
{
    const QString kept = m_fileSection;
    m_fileSection = section;
    const bool ok = LoadFromIni(ini);
    m_fileSection = kept;
    return ok;
}

// ---- hex lines ----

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
        Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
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
        return FileKeyName() + QString::number(m_rowIndex);
    case ntMatrixElement:
        break;
    }
    return FileKeyName() + QString::number(m_rowIndex) + QLatin1Char('_') + QString::number(m_colIndex);
}

bool TQevNumber::loadFileElements(TQevIniFile &ini)
{
    const QString key = fileElementKey(0);
    if (!ini.valueExists(FileSection(), key))
        return false;
    bool ok;
    if (StoreUserValue()) {
        double u = 0;
        if (!StrToFloatAnySeparator(ini.readString(FileSection(), key), &u))
            return false;
        if (OldReadFileMode()) {
            const int r = UserToEcu(u, &m_raw);
            if (!FitsElement(r))
                return false;
            m_raw = r;
            Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
            return true;
        }
        ok = SetValue(u);
    } else {
        int r = 0;
        if (!readRawInteger(ini, FileSection(), key, &r))
            return false;
        if (OldReadFileMode()) {
            if (!FitsElement(r))
                return false;
            m_raw = r;
            Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
            return true;
        }
        ok = WriteRawMasked(r);
    }
    if (!ok)
        Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
    return ok;
}

QString TQevNumber::hexLine() const
{
    static const char *tags[] = {"F0", "F1", "F2"};
    const int c = m_colIndex > 1 ? m_colIndex : 1;
    const int r = m_rowIndex > 1 ? m_rowIndex : 1;
    return QStringList{QLatin1String(tags[Type()]), hexField(int(DataDescriptor())), hexField(DataMask()),
                       hexField(c), hexField(r), hexField(m_raw)}
        .join(QLatin1Char(' '));
}

bool TQevNumber::hexLoad(const QList<int> &fields)
{
    if (fields.size() < 6)
        return false;
    return WriteRawMasked(fields[5]);
}

// ---- vector ----

QString TQevVector::fileElementKey(int k) const
{
    switch (Type()) {
    case vtSingle:
        return FileKeyName() + QString::number(k);
    case vtMatrixRow:
        return FileKeyName() + QString::number(m_rowIndex) + QLatin1Char('_') + QString::number(k);
    case vtMatrixCol:
        break;
    }
    return FileKeyName() + QString::number(k) + QLatin1Char('_') + QString::number(m_colIndex);
}

QString TQevVector::hexLine() const
{
    static const char *tags[] = {"F3", "F4", "F5"};
    QStringList f{QLatin1String(tags[Type()]), hexField(int(DataDescriptor())), hexField(DataMask()),
                  hexField(m_dimension), hexField(1)};
    for (int v : m_raw)
        f.append(hexField(v));
    return f.join(QLatin1Char(' '));
}

bool TQevVector::hexLoad(const QList<int> &fields)
{
    // A line made for another shape is refused; missing values are 0.
    if (fields.size() < 5 || fields[3] != m_dimension || fields[4] != 1)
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
        return FileKeyName() + QString::number(m_cols == 1 ? r : c);
    case mtMatrix:
        break;
    }
    return FileKeyName() + QString::number(r) + QLatin1Char('_') + QString::number(c);
}

QString TQevMatrix::hexLine() const
{
    static const char *tags[] = {"F6", "F7", "F8"};
    QStringList f{QLatin1String(tags[Type()]), hexField(int(DataDescriptor())), hexField(DataMask()),
                  hexField(m_cols), hexField(m_rows)};
    for (int c = 0; c < m_cols; ++c)
        for (int r = 0; r < m_rows; ++r)
            f.append(hexField(m_raw[cell(r, c)]));
    return f.join(QLatin1Char(' '));
}

bool TQevMatrix::hexLoad(const QList<int> &fields)
{
    // The counts of the line must be the map's; values come column by column,
    // missing ones are 0, surplus ones make the line unreadable.
    if (fields.size() < 5 || fields[3] != m_cols || fields[4] != m_rows || fields.size() > 5 + count())
        return false;
    std::vector<int> cells(size_t(count()), 0);
    for (int k = 0; 5 + k < fields.size(); ++k) {
        const int c = k / m_rows, r = k % m_rows;
        cells[cell(r, c)] = fields[5 + k];
    }
    return WriteValuesMasked(cells.data());
}
