// The data items: every ECU variable that a screen binds to.
//
// TQevSerialData is the shared base of the four kinds (TQevNumber, TQevVector,
// TQevMatrix, TQevPacketData; the vector and the matrix share the raw storage
// of TQevArrayData). An item names its variable in the ECU by its serial code,
// keeps the raw value(s), converts between raw ECU units and user units, reads
// and writes itself through the connection, saves and loads itself in
// configuration files and tells the objects bound to it (controls, and items
// that use it as an external coefficient) by window messages, delivered
// synchronously.
//
// Set-up order matters (limits, shape and mask before the defaults, since a new
// shape or mask clears the storage): configure an item between BeginLoading()
// and Loaded(); Loaded() converts the defaults into the raw storage without
// writing to the ECU.
//
// Raw values that cannot reach the ECU: the conversions answer the sentinels
// below; every write refuses a sentinel or a value that does not fit the
// element's width and sign (false, the cached value stays, OnError fires and the
// bound objects are told again with CM_DATACHANGED).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "BaseTransformation.h"
#include "QevConnection.h"

class TQevIniFile;
class TQevSerialData;
class TQevNumber;

enum TransformationType { ttNone = 0, ttFormula = 1, ttTabled = 2, ttNonLinearTabled = 3, ttCustom = 4 };

// The kind of an item, fixed by its constructor; the controls test it.
enum TSerialDataKind { skNumber = 0, skVector = 1, skMatrix = 2, skPacket = 3 };

using TNotifyEvent = std::function<void(TQevSerialData *sender)>;
using TBeforeSetDataInEcuEvent = std::function<void(TQevSerialData *sender, double *newValue, double prevValue,
                                                    int rowIndex, int colIndex, bool &abort)>;
using TErrorEvent = std::function<void(TQevSerialData *sender, int errorCode, bool writing)>;
using TConversionToEcuEvent = std::function<void(TQevSerialData *sender, double userValue, int &convertedValue)>;
using TConversionToEcuEventIndex =
    std::function<void(TQevSerialData *sender, double userValue, int &convertedValue, int index)>;
using TConversionToUserEvent = std::function<void(TQevSerialData *sender, int ecuValue, double &convertedValue)>;
using TConversionToUserEventIndex =
    std::function<void(TQevSerialData *sender, int ecuValue, double &convertedValue, int index)>;

class TQevSerialData : public QObject {
    Q_OBJECT
public:
    // Results that are no value.
    static constexpr int kNoTable = -10000001;          // table needed and missing, or no exact match
    static constexpr int kZeroDenominator = -10000002;  // formula denominator 0
    static constexpr int kMergeFailed = -10000003;      // partial mask: the other bits could not be re-read
    static bool IsSentinel(int raw) { return raw == kNoTable || raw == kZeroDenominator || raw == kMergeFailed; }
    static bool IsSentinel(double user) { return user == double(kNoTable) || user == double(kZeroDenominator); }

    ~TQevSerialData() override;

    TSerialDataKind Kind() const { return m_kind; }
    static bool IsSerialData(const QObject *o) { return qobject_cast<const TQevSerialData *>(o) != nullptr; }
    static bool IsPacketData(const QObject *o);

    // ---- set-up scope ----
    void BeginLoading() { m_loading = true; }
    bool IsLoading() const { return m_loading; }
    // Ends the set-up: the defaults become the raw values, nothing is written.
    void Loaded();

    // ---- properties ----
    int DataLength() const { return m_dataLength; }
    void SetDataLength(int v);
    int DataMask() const { return m_dataMask; }
    void SetDataMask(int v);
    bool IsFullMask() const { return m_dataMask == widthMask(); }
    int SerialCode() const { return m_serialCode; }
    void SetSerialCode(int v);
    bool Signed() const { return m_signed; }
    void SetSigned(bool v);
    TransformationType Transformation() const { return m_transformation; }
    void SetTransformation(TransformationType v) { m_transformation = v; }
    const QString &MeasureUnit() const { return m_measureUnit; }
    void SetMeasureUnit(const QString &v) { m_measureUnit = v; }
    double CoeffA() const { return m_coeff[0]; }
    double CoeffB() const { return m_coeff[1]; }
    double CoeffC() const { return m_coeff[2]; }
    double CoeffD() const { return m_coeff[3]; }
    void SetCoeffA(double v) { m_coeff[0] = v; }
    void SetCoeffB(double v) { m_coeff[1] = v; }
    void SetCoeffC(double v) { m_coeff[2] = v; }
    void SetCoeffD(double v) { m_coeff[3] = v; }
    void SetCoeffs(double a, double b, double c, double d) { m_coeff = {a, b, c, d}; }
    double Precision() const { return m_precision; }
    void SetPrecision(double v);
    double ValueMin() const { return m_valueMin; }
    void SetValueMin(double v);
    double ValueMax() const { return m_valueMax; }
    void SetValueMax(double v);
    bool DisableLimits() const { return m_disableLimits; }
    void SetDisableLimits(bool v) { m_disableLimits = v; }
    int DataGroup() const { return m_dataGroup; }
    void SetDataGroup(int v) { m_dataGroup = v; }
    bool OldReadFileMode() const { return m_oldReadFileMode; }
    void SetOldReadFileMode(bool v) { m_oldReadFileMode = v; }
    const QString &FileSection() const { return m_fileSection; }
    void SetFileSection(const QString &v) { m_fileSection = v; }
    const QString &FileKeyName() const { return m_fileKeyName; }
    void SetFileKeyName(const QString &v) { m_fileKeyName = v; }
    bool StoreUserValue() const { return m_storeUserValue; }
    void SetStoreUserValue(bool v) { m_storeUserValue = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }

    // External coefficients (which 0..3 = A..D): a TQevNumber other than this
    // item; anything else is refused (false). Null clears.
    TQevSerialData *ExtCoeff(int which) const;
    bool SetExtCoeff(int which, TQevSerialData *item);
    TBaseTransformation *CoeffTransformation(int which) const;
    void SetCoeffTransformation(int which, TBaseTransformation *t);

    // The conversion table: an ECU column and a user column of the same length
    // (false and no table otherwise; empty columns remove the table). The
    // interpolating kind uses a table only when both columns are strictly
    // monotonic; the exact kind takes any table (the last match wins).
    bool SetConversionTable(const QList<double> &ecu, const QList<double> &user);
    void ClearConversionTable();
    bool HasConversionTable() const { return !m_tableEcu.isEmpty(); }
    const QList<double> &TableEcu() const { return m_tableEcu; }
    const QList<double> &TableUser() const { return m_tableUser; }

    TQevConnection *Connection() const { return m_connection; }
    void SetConnection(TQevConnection *c) { m_connection = c; }

    uint32_t DataDescriptor() const { return m_descriptor; }

    // The cached value is current (a read needs no ECU access). Clearing it
    // forces the next read to the ECU.
    bool Valid() const { return m_valid; }
    void SetValid(bool v) { m_valid = v; }
    // The last write the ECU accepted changed a stored raw value (an
    // accepted write of the values already held changes nothing).
    bool LastWriteChanged() const { return m_lastWriteChanged; }
    // How many writes of the item the ECU refused or that failed so far (a
    // row of writes compares it with the count at its start).
    int FailedWrites() const { return m_failedWrites; }
    bool BroadcastEnabled() const { return m_broadcast; }
    void SetBroadcastEnabled(bool v) { m_broadcast = v; }

    // ---- events ----
    TBeforeSetDataInEcuEvent BeforeSetData;
    TNotifyEvent BeforeGetData;
    TNotifyEvent OnSetData;
    TNotifyEvent OnGetData;
    TErrorEvent OnError;
    TConversionToEcuEvent OnConvertToEcu;
    TConversionToEcuEventIndex OnConvertToEcuIndex;
    TConversionToUserEvent OnConvertToUser;
    TConversionToUserEventIndex OnConvertToUserIndex;

    // ---- bound objects ----
    // Binds a control (any QObject that is not an item: it receives the
    // messages in its event()) or another item (which passes them on to its
    // own bound objects). Once only; returns the index. A bound object that is
    // destroyed is skipped from then on.
    int AddLink(QObject *object);
    void RemoveLink(QObject *object);
    int LinkCount() const;
    // Delivers the message synchronously to every bound object in order; does
    // nothing while broadcasting is off. An item already passing a message on
    // does not take it again (bindings that form a cycle end there).
    void Broadcast(uint32_t msg, intptr_t wParam, intptr_t lParam);

    // ---- conversions ----
    double EcuToUser(int raw);
    double EcuToUserIndexed(int raw, int index);
    // current: the raw value now held for this value (null: no mask merge).
    int UserToEcu(double user, int *current);
    int UserToEcuIndexed(double user, int index, int *current);
    std::array<double, 4> GetCoefficients();
    // The raw value fits the element's width and sign (sentinels never do).
    bool FitsElement(int64_t raw) const;

    // User value of the cached raw value (no ECU access) and that value + 0.5
    // truncated toward zero.
    double GetUserValue();
    int GetRoundedUserValue();

    // ---- virtual operations ----
    virtual void AllocateValues() = 0;
    virtual void FreeValues() = 0;
    virtual bool ReadFromEcu() = 0;
    virtual void DoError(bool writing);
    virtual void DoGetData();
    virtual void DoSetData();
    virtual void DoBeforeGetData();
    virtual bool DoBeforeSetData(double *newValue, double prevValue, int row, int col);
    virtual void BroadcastStatus(int status);
    virtual int ConvertToEcuCustom(double user);
    virtual int ConvertToEcuIndexCustom(double user, int index, int current);
    virtual double ConvertToUserCustom(int raw);
    virtual double ConvertToUserIndexCustom(int raw, int index);
    virtual void SaveRaw() = 0;
    virtual void DiscardRaw() = 0;
    virtual void RestoreRaw() = 0;
    virtual bool Refresh();
    ECU_NODISCARD virtual bool WriteCurrent() = 0;
    virtual bool SaveToIniSection(TQevIniFile &ini, const QString &section);
    virtual bool LoadFromIniSection(TQevIniFile &ini, const QString &section);
    virtual bool SaveToIni(TQevIniFile &ini);
    virtual bool LoadFromIni(TQevIniFile &ini);
    // buffer: `capacity` bytes (a packet item: the 32-bit received length, then
    // the packet bytes).
    virtual void SetFromPacketBuffer(const uint8_t *buffer, int capacity) = 0;
    virtual bool LoadDefault(bool write) = 0;
    virtual bool LoadFromIniHex(TQevIniFile &ini);
    virtual bool SaveToIniHex(TQevIniFile &ini);
    virtual bool ReadHexField(TQevIniFile &ini, int index, int *value);

    // The raw value that GetUserValue converts (a vector's or matrix's first element).
    virtual int CachedRawValue() const = 0;

    // File helpers: a number in either decimal separator, whatever the locale;
    // field `index` of a hex line; the "%g" text of a user value ('.' always).
    static bool StrToFloatAnySeparator(const QString &text, double *value);
    static bool GetHexToken(int index, const QString &text, int *value);
    static QString FormatUserValue(double value);

protected:
    TQevSerialData(TSerialDataKind kind, QObject *owner);

    int widthMask() const { return m_dataLength == 2 ? 0xFFFF : 0xFF; }
    void setDescriptorBits(uint32_t bits, bool on);
    void setDescriptorCount(int count);
    // The connection to use for link calls (a packet item: its refresher's).
    virtual TQevConnection *linkConnection() const { return m_connection; }
    // Runs at the end of Loaded(), once the set-up scope is over (a packet
    // item subscribes to its refresher here with its final descriptor).
    virtual void afterLoading() {}
    // Fires OnError with a code already known.
    void fireError(int code, bool writing);
    // The refused-write path: OnError (range code), CM_DATACHANGED, false.
    bool refuseWrite();
    // A write the ECU refused or that failed: OnError, CM_DATACHANGED (the
    // controls show the kept value again).
    void writeFailed();
    // Tells the bound objects that the value changed (or should be shown again).
    void broadcastChanged();
    // The connection can make link calls (its library is loaded, a link exists).
    static bool linkReady(TQevConnection *c) { return c && c->EnsureLoaded() && c->Link(); }
    // Re-reads the item with broadcasting off (the partial-mask merge).
    bool rereadQuietly();
    // The bits of DataMask from `value`, the others from `current`.
    int mergeMasked(int current, int value) const { return (current & ~m_dataMask) | (value & m_dataMask); }
    // Reads one or two bytes (little-endian, sign-extended when signed).
    int rawFromBytes(const uint8_t *p) const;
    // A read under the connection's lock (calls made only while an ECU is
    // connected; they set *status), then the events. The connection is loaded.
    using ReadCalls = std::function<bool(ecu::EcuLink *link, uint32_t descriptor, int *status)>;
    bool readThroughLink(TQevConnection *c, const ReadCalls &calls);
    // A write under the lock; success: store(), OnSetData, CM_DATACHANGED;
    // failure: OnError, CM_DATACHANGED. The connection is loaded.
    using WriteCalls = std::function<bool(ecu::EcuLink *link, uint32_t descriptor)>;
    bool writeThroughLink(TQevConnection *c, const WriteCalls &calls, const std::function<void()> &store);
    // Status after a read: tells the bound objects and makes an absent item
    // count as read. Returns the final valid flag.
    bool finishRead(bool valid, int status);

    // Elements of the item for the configuration files, in file order.
    virtual int fileElementCount() const = 0;
    virtual QString fileElementKey(int k) const = 0;
    virtual int fileElementRaw(int k) const = 0;
    virtual double fileElementUser(int k) = 0;
    // Reads the elements from the file and keeps or writes them.
    virtual bool loadFileElements(TQevIniFile &ini) = 0;
    // The hex line of the item, and taking one back (the line's fields parsed).
    virtual QString hexLine() const = 0;
    virtual bool hexLoad(const QList<int> &fields) = 0;
    static QString hexField(int v) { return QString::number(uint32_t(v), 16).toUpper(); }
    // The first fields of a hex line: the kind's tag, the descriptor, the mask
    // and the two counts.
    QStringList hexHead(const char *tag, int cols, int rows) const;
    // Whether the first fields of a line are this item's: its tag, its
    // descriptor and its mask.
    bool hexHeadMatches(const QList<int> &fields, const char *tag) const;
    // FileSection and FileKeyName: both set -> true; both empty -> false with
    // *result true (the item takes no part in files); one empty -> *result false.
    bool fileKeysUsable(bool *result) const;

    // The file key of an element: FileKeyName followed by its index, or by
    // "<row>_<col>".
    QString indexedKey(int index) const { return m_fileKeyName + QString::number(index); }
    QString indexedKey(int row, int col) const { return indexedKey(row) + QLatin1Char('_') + QString::number(col); }
    // Reads a raw integer of the file (false when the text is no integer).
    static bool readRawInteger(TQevIniFile &ini, const QString &section, const QString &key, int *value);

private:
    // Runs a file operation with FileSection set to `section` for its duration.
    bool inSection(const QString &section, bool (TQevSerialData::*op)(TQevIniFile &), TQevIniFile &ini);
    double convertToUser(int raw, int index, bool indexed);
    int convertToEcu(double user, int index, bool indexed, int *current);
    static double interpolate(const QList<double> &from, const QList<double> &to, double v);
    double roundToPrecision(double u) const;
    static int roundHalfAway(double r);
    static int truncToInt(double r);

    TSerialDataKind m_kind;
    int m_dataLength = 1;
    int m_dataMask = 255;
    int m_serialCode = 0;
    bool m_signed = false;
    TransformationType m_transformation = ttNone;
    QString m_measureUnit;
    std::array<double, 4> m_coeff{1, 0, 0, 1};
    double m_precision = 0;
    double m_valueMin = 0;
    double m_valueMax = 0;
    bool m_disableLimits = false;
    bool m_lastWriteChanged = false;
    int m_failedWrites = 0;
    int m_dataGroup = 0;
    bool m_oldReadFileMode = false;
    QString m_fileSection;
    QString m_fileKeyName;
    bool m_storeUserValue = true;
    bool m_readOnly = false;
    std::array<QPointer<TQevNumber>, 4> m_extCoeff;
    std::array<QPointer<TBaseTransformation>, 4> m_coeffTransformation;
    QList<double> m_tableEcu;
    QList<double> m_tableUser;
    bool m_tableInterpolable = false;  // both columns strictly monotonic, 2 points or more
    QPointer<TQevConnection> m_connection;
    uint32_t m_descriptor = 0;
    bool m_loading = false;
    bool m_inCoefficients = false;  // an external coefficient that leads back here
    bool m_broadcasting = false;    // cycle guard of Broadcast

    QList<QPointer<QObject>> m_links;

protected:
    bool m_valid = false;
    bool m_broadcast = true;
};
