// The data module over the real libraries (personalisation, languages and the
// simulated ECU) with a fake clock, scripted dialogs and a window that records
// messages: the base of the transfer engine's tests. Settings live in a
// temporary folder. useRecordingLink() swaps the simulated ECU for a
// recording fake link. makeEngine() builds the engine under test.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "ConnectedByConnect.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EcuSim.h"
#include "LibraryLoader.h"
#include "MessageRecorder.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "RecordingLink.h"
#include "SimulatedEcu.h"
#include "TransferEngine.h"
#include "iodata.h"

// A recording link whose command 4 answers the K-map size it is given.
class KMapLink : public qevtest::RecordingLink {
public:
    std::vector<uint8_t> mapSizeReply{12, 13};  // columns, rows + 1
    bool SendCommand(int32_t command, uint8_t *data, int32_t *replyLength, int32_t dataLength,
                     int32_t capacity) override
    {
        const bool ok = RecordingLink::SendCommand(command, data, replyLength, dataLength, capacity);
        if (command == 4 && ok) {
            const int n = std::min<int>(int(mapSizeReply.size()), capacity);
            for (int i = 0; i < n; ++i)
                data[i] = mapSizeReply[size_t(i)];
            *replyLength = n;
        }
        return ok;
    }
};

class TransferFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qevtest::ensureTestApp();
        ASSERT_TRUE(m_settings.isValid());
        ASSERT_TRUE(files.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
        ASSERT_TRUE(pers.load()) << qPrintable(pers.errorString());
        pers.InitPers();
        pers.InitPersonalisation();
        clock.setToday(QDate(2026, 12, 16));  // the day a write is stamped with
        dm = std::make_unique<TStreamDati>(pers, &clock, &dialogs, &window);
        dm->LoadMessageTexts();
        dm->SetFormListProvider([this] { return QList<QObject *>{&window}; });
        ASSERT_TRUE(ecu.attach(dm->QevConnection()->Link()));
        ecu.useClock(&clock);
        qevtest::connectedAsByTheConnect(*dm);
    }
    void TearDown() override
    {
        engine.reset();
        ecu.release();
        dm.reset();
        qev::LibraryLoader::setSearchFolder(QString());
    }
    // The data module talks to `link` (a recording fake) from now on.
    void useRecordingLink()
    {
        ecu.release();
        dm->QevConnection()->UnloadDll();
        link.reads[2] = {172};  // the ECU has started (reconnection)
        dm->QevConnection()->AttachLink(&link, nullptr);
        qevtest::connectedAsByTheConnect(*dm);  // the fake ECU is the one the image equals
        link.calls.clear();
    }
    // The engine under test over `table` (every table without one).
    void makeEngine(std::optional<TTransferTable> table = std::nullopt)
    {
        engine = table ? std::make_unique<TTransferEngine>(*dm, std::move(*table))
                       : std::make_unique<TTransferEngine>(*dm);
    }
    // Unexpected failures end their runs (No, no retry) instead of retrying
    // for ever.
    void refuseRetries(int count = 8)
    {
        for (int i = 0; i < count; ++i)
            dialogs.queueAnswer(qev::BtnNo);
    }
    QString blockError() const { return dm->MessErrInitLoadSave + QLatin1Char(' ') + dm->MessRetray; }
    QString path(const char *name) const { return files.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_settings;
    QTemporaryDir files;
    TPersonalisation pers;
    qev::FakeClock clock;
    qev::ScriptedDialogs dialogs;
    qevtest::MessageRecorder window;
    std::unique_ptr<TStreamDati> dm;
    qevtest::SimulatedEcu ecu;
    KMapLink link;
    std::unique_ptr<TTransferEngine> engine;
};
