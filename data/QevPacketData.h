// A read-only value taken from a live-data packet: one or two bytes at
// `Offset` of the packet record (a 32-bit received length, then the bytes).
#pragma once

#include <QPointer>

#include "DataRefresher.h"
#include "SerialData.h"

class TQevPacketData : public TQevSerialData {
    Q_OBJECT
public:
    explicit TQevPacketData(QObject *owner = nullptr);
    ~TQevPacketData() override;

    // Size of the record that ReadFromEcu reads into, and the packet bytes asked for.
    static constexpr int kRecordSize = 260;
    static constexpr int kRequestLength = 251;

    int TimeInterval() const { return m_timeInterval; }
    // Below 20 ms is ignored.
    void SetTimeInterval(int ms);
    int Offset() const { return m_offset; }
    // Negative offsets are ignored.
    void SetOffset(int v);
    bool Active() const { return m_active; }
    void SetActive(bool v);
    TDataRefresher *DataRefresher() const;
    void SetDataRefresher(TDataRefresher *r);

    int RawValue() const { return m_raw; }

    // Takes the value's bytes at 4 + Offset of the record. A value beyond the
    // received length (clamped to the record) keeps the old value and leaves
    // the item not valid.
    void SetFromPacketBuffer(const uint8_t *buffer, int capacity) override;
    // Reads the packet through the refresher's connection; false also when the
    // packet came back too short to hold the value.
    bool ReadFromEcu() override;

    void AllocateValues() override { m_raw = 0; }
    void FreeValues() override {}
    void SaveRaw() override {}
    void DiscardRaw() override {}
    void RestoreRaw() override {}
    bool WriteCurrent() override { return false; }
    bool LoadDefault(bool) override { return false; }
    bool SaveToIni(TQevIniFile &) override { return false; }
    bool LoadFromIni(TQevIniFile &) override { return false; }
    bool LoadFromIniHex(TQevIniFile &) override { return false; }
    bool SaveToIniHex(TQevIniFile &) override { return false; }
    bool ReadHexField(TQevIniFile &, int, int *) override { return false; }
    int CachedRawValue() const override { return m_raw; }

protected:
    TQevConnection *linkConnection() const override;
    // Active set inside the set-up scope takes effect here.
    void afterLoading() override { SetActive(m_active); }
    int fileElementCount() const override { return 0; }
    QString fileElementKey(int) const override { return {}; }
    int fileElementRaw(int) const override { return 0; }
    double fileElementUser(int) override { return 0; }
    bool loadFileElements(TQevIniFile &) override { return false; }
    QString hexLine() const override { return {}; }
    bool hexLoad(const QList<int> &) override { return false; }

private:
    void subscribe();
    void unsubscribe();

    int m_timeInterval = 1000;
    int m_offset = 0;
    bool m_active = false;
    bool m_subscribed = false;
    QPointer<TDataRefresher> m_refresher;
    QMetaObject::Connection m_refresherGone;
    int m_raw = 0;
};
