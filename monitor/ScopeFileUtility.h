// The chart's temporary recording: "__acqtmp" + N + ".tmp" in the acquisition
// folder, written as raw bytes in the C locale whatever the user's settings.
//
// Layout: the header line and CR LF, the column line with no line end of its
// own, then per sample CR LF and every value followed by a TAB, then the three
// marker fields each followed by a TAB; the file ends without a line end.
//
// A file that cannot be created, or a write that fails, leaves the writer
// failed: the partial file is deleted, every later write is skipped, and
// Failed() tells the chart (which reports it once; saving then finds nothing
// recorded).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

#include "ScopeSample.h"

class QFile;

class TScopeFileUtility {
public:
    // `folder`: the acquisition folder.
    explicit TScopeFileUtility(QString folder);
    ~TScopeFileUtility();
    TScopeFileUtility(const TScopeFileUtility &) = delete;
    TScopeFileUtility &operator=(const TScopeFileUtility &) = delete;

    const QString &Folder() const { return m_folder; }

    // Deletes the file of the last recording, then creates the first free
    // "__acqtmp" + N + ".tmp" (N from 0) exclusively: a name taken meanwhile
    // moves on to the next N. False (Failed()) when none can be created.
    bool OpenTempFile();
    // "Ver. 4 8 real time data, " (two banks) or "Ver. 4 7 ...", the date
    // text, CR LF and the column line of that bank count.
    void WriteHeader(bool twoBanks, const QByteArray &date);
    // CR LF and the 13 (one bank) or 19 value fields, as many as the header
    // of this recording announced.
    void WriteSample(const ScopeSample &sample);
    // "100" or "0" and a TAB.
    void WriteMarker(bool marked);
    // Closes the stream; the name stays held.
    void CloseFile();
    // Deletes the named file; the name stays held.
    void DeleteTempFile();
    // The temporary file's name (empty before the first recording).
    const QString &GetTempFileName() const { return m_fileName; }
    bool IsOpen() const { return m_file != nullptr; }
    // The last recording could not be written (or not completely).
    bool Failed() const { return m_failed; }
    // A complete recording exists to be saved.
    bool HasRecording() const { return !m_fileName.isEmpty() && !m_failed; }
    const QString &ErrorString() const { return m_error; }

    // The date of the header: the user's long date and long time, 8-bit.
    static QByteArray HeaderDate(const QDateTime &when);
    // The column line of one or two banks (no line end).
    static QByteArray ColumnLine(bool twoBanks);
    // Appends one "%f" field (six decimals, C locale; a negative zero, NaN
    // and the infinities as 0; clamped to the single-precision range)
    // or one "%d" field, each followed by a TAB.
    static void AppendFloat(QByteArray &line, double v);
    static void AppendInt(QByteArray &line, int32_t v);
    // LAMBDA as written: cut to hundredths toward zero.
    static double CutToHundredths(double v);

private:
    void write(const QByteArray &bytes);
    void fail(const QString &why);

    QString m_folder;
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    bool m_failed = false;
    bool m_twoBanks = false;  // the bank count of the header
    QString m_error;
    QByteArray m_line;
};
