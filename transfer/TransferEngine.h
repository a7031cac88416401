// The transfer engine: the one operation that moves the whole ECU
// configuration at once, block by block, between the parameter image, the
// configuration files, the built-in default configurations, the ECU and the
// command script.
//
// TransferConfiguration(ops, fileName, resourceId, groupMask, notifyForms)
// runs the frame: the busy refusal, the open of the file or default
// configuration, the script head, the injector check, command 17, every
// block of the tables in order, the closing step (descriptions, date stamp,
// first-start bit), command 18 with the reconnection, the progress 0 and 100,
// and the failure path (disconnect, discard, the message with Yes to retry
// from the first block, No the default; or, after the injector check, the
// failure with OK alone and kind 3 to the main window). Questions and
// messages go through the data module's dialog service, waits and the day
// of the date stamp through its clock, so every road runs in tests.
//
// Beyond the bare frame:
//  - a failed load or read puts the image back as it was before the run;
//  - a retry of a transfer that began with the ECU connected is a failed
//    attempt when its reconnection fails: the failure is told and asked
//    again, and no write of it passes for an offline one;
//  - a transfer with the ECU (a read or a write) begun while the link is
//    lost behind the user's back (the data module's LinkLost) counts as
//    begun connected: while the link stays down each attempt fails at once,
//    told as a failed connection, and moves nothing; as it reached no ECU,
//    No leaves the image as it was, unmarked, and the supervision connects
//    the link again (no connect of the main window, which with the ECU
//    still away would go offline under the open screen). A load into the
//    image alone, and offline editing after the user's Disconnetti, go on
//    as before;
//  - a save replaces its file only when it completes (temporary + rename);
//  - the K map's new counts and its re-laid-out rows enter the image only
//    when the transfer succeeds;
//  - the progress of a whole run adds up to exactly the grand total, which
//    the engine sets in the data module from its tables.
//
// The tables are injectable (the frame's tests run on a toy table).
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "ParameterImage.h"
#include "TransferBlock.h"
#include "WatchedLink.h"

class QTemporaryFile;
class TQevSerialData;
class TStreamDati;
class TTransferContext;

class TTransferEngine {
public:
    // The parameter image and the raw values of the registered data items,
    // kept before a load and put back when the load, or what a caller does
    // with it, fails.
    // The image and whether it was the ECU's, kept to be put back.
    class TImageKeep {
    public:
        struct TItemValues {
            TQevSerialData *item;
            std::vector<int> raw;
        };
        explicit TImageKeep(TStreamDati &dm);
        ~TImageKeep();
        void Restore() const;

    private:
        TStreamDati &m_dm;
        TParameterImage::TImageSnapshot m_image;
        std::vector<TItemValues> m_items;
        TEcuToken m_token;  // the ECU state the values equalled
    };

    // Day 0 of the ECU's date stamp (parameter 30): 30 December 1899.
    static QDate DateStampOrigin() { return QDate(1899, 12, 30); }
    // The date stamp a load gives: 1 January 2000.
    static constexpr int DefaultDateStamp = 36526;
    static constexpr int ReconnectTimeoutMs = 20000;
    static constexpr int SettleMs = 650;
    static constexpr int CmdBeginTransfer = 17;
    static constexpr int CmdEndTransfer = 18;
    static constexpr int CmdReadMapSize = 4;

    // `dm` must outlive the engine. Without `table` the engine walks the
    // five transfer tables. Sets the data module's grand total.
    explicit TTransferEngine(TStreamDati &dm);
    TTransferEngine(TStreamDati &dm, TTransferTable table);
    ~TTransferEngine();

    bool TransferConfiguration(uint32_t ops, const QString &fileName, int resourceId, uint32_t groupMask,
                               bool notifyForms);

    // Saves the whole image into `path` under the configuration name `name`
    // (also the vehicle description). The name stays only when the save
    // succeeds: a failed save puts the old name, description and official
    // mark back.
    bool SaveNamed(const QString &path, const QByteArray &name, bool notifyForms);

    // The exact byte total of a whole run over `table`.
    static int GrandTotal(const TStreamDati &dm, const TTransferTable &table);
    const TTransferTable &Table() const { return m_table; }

    // A quiet engine tells no failure and asks no retry: a failed run ends
    // at once (the program's own connect, whose failure was told before).
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    // Whether the user refused the injector type in the last run.
    bool InjectorRefused() const { return m_injectorRefused; }

    // A failure's text as the retry box asks it: with the retry question
    // (MessRetray) at its end, added when the text lacks it.
    QString RetryQuestion(const QString &failure) const;
    // A failure's text as a box without a retry tells it: without the retry
    // question at its end.
    QString FailureStatement(const QString &failure) const;

    // Today's date stamp, from the data module's clock.
    int TodayDateStamp() const;

    // Figures of the last attempt: link calls (data calls and commands) and
    // status reads, and the K map's column change it decided.
    int LastLinkCalls() const { return m_lastLinkCalls; }
    int KMapColumnChange() const { return m_kMapColumnChange; }

private:
    int readBackUncovered(const TTransferContext &written, uint32_t ops, uint32_t groupMask);
    void noteImageSource(const TTransferContext &ctx, uint32_t ops, uint32_t groupMask);
    void runAttempt(TTransferContext &ctx, uint32_t ops, const QString &fileName, int resourceId);
    void openFiles(TTransferContext &ctx, uint32_t ops, const QString &fileName, int resourceId);
    void openScript(TTransferContext &ctx, const QString &fileName);
    void checkInjectorType(TTransferContext &ctx);
    void closingBlock(TTransferContext &ctx);
    void endSteps(TTransferContext &ctx, uint32_t ops, const QString &fileName, int resourceId);
    void discardAfterFailure(uint32_t ops, int resourceId);
    void closeScript(bool keep);
    QString appTitle() const;

    TStreamDati &m_dm;
    TTransferTable m_table;
    bool m_quiet = false;

    // One run.
    std::unique_ptr<QTemporaryFile> m_script;
    bool m_injectorRefused = false;
    int m_lastLinkCalls = 0;
    int m_kMapColumnChange = 0;
};
