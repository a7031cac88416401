// The diagnosis screen's row of writes against the simulated ECU: the enable
// box ticked with the mouse writes the flag, then the default set of fault
// enables and actions. The ECU refusing the row's first write or a later
// one, or the link lost at a later write: the failure is told once in a real
// message box with its own text, nothing reaches the ECU after it, and once
// the link is back the box shows the flag the image holds and the image
// holds what the ECU answers through the link.
#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "ConnectedByConnect.h"
#include "Clock.h"
#include "Diagnosi.h"
#include "EditionFixture.h"
#include "ForwardingLink.h"
#include "HeldTimers.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "RealMessageBoxes.h"
#include "SimulatedEcu.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

enum class TFailure { FirstRefused, LaterRefused, LinkLost };

}  // namespace

class DiagnosiRoadsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void enableBoxRowStopsAndTellsOnce_data();
    void enableBoxRowStopsAndTellsOnce();

private:
    // The ECU's raw values of `id` through the link (a map row by row); empty
    // when the read failed.
    QList<int32_t> ecuRaw(int id)
    {
        const TParamForm *form = m_dm->ParamForm(id);
        if (!form)
            return {};
        std::vector<int32_t> v(size_t(form->Count()), 0);
        for (int row = 0; row < form->rows; ++row)
            if (!(form->rows > 1
                      ? m_ecu.link()->ReadIndexedValue(m_dm->ParamDescriptor(id, TDescShape::Row),
                                                       &v[size_t(row * form->cols)], form->cols, row)
                      : m_ecu.link()->ReadValue(m_dm->ParamDescriptor(id, TDescShape::Whole), v.data(), form->Count())))
                return {};
        return QList<int32_t>(v.begin(), v.end());
    }

    QTemporaryDir m_settings;
    TPersonalisation m_pers;
    qev::FakeClock m_clock;
    qevtest::RealMessageBoxes m_boxes;
    qevtest::SimulatedEcu m_ecu;
    std::unique_ptr<qevtest::ForwardingLink> m_link;
    std::unique_ptr<TStreamDati> m_dm;
    std::unique_ptr<TFormDiagnosi> m_form;
};

void DiagnosiRoadsTest::initTestCase()
{
    const QString why = qevtest::prepareEdition(m_settings, m_pers);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    qputenv("HOME", m_settings.path().toUtf8());
}

void DiagnosiRoadsTest::cleanup()
{
    m_form.reset();
    m_dm.reset();  // it talks to m_link, which talks to the ECU's library
    m_link.reset();
    m_ecu.release();
    m_boxes.texts.clear();
    m_boxes.failures.clear();
}

void DiagnosiRoadsTest::enableBoxRowStopsAndTellsOnce_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("where");  // the refused code, or the call at which the link drops
    QTest::newRow("the first write refused (the flag)") << int(TFailure::FirstRefused) << "3";
    QTest::newRow("a later write refused (the fault enables)") << int(TFailure::LaterRefused) << "28";
    QTest::newRow("the link lost at a later write") << int(TFailure::LinkLost) << "WriteIndexedValue:2";
}

void DiagnosiRoadsTest::enableBoxRowStopsAndTellsOnce()
{
    QFETCH(int, failure);
    QFETCH(QString, where);
    const auto kind = TFailure(failure);
    // The data module over the car's whole configuration, as the connect reads it.
    m_dm = std::make_unique<TStreamDati>(m_pers, &m_clock, &m_boxes, nullptr);
    m_dm->QevConnection()->UnloadDll();
    QVERIFY2(m_ecu.load(), qPrintable(m_ecu.errorString()));
    m_link = std::make_unique<qevtest::ForwardingLink>(m_ecu.link());
    m_dm->QevConnection()->AttachLink(m_link.get(), nullptr);
    m_ecu.useClock(&m_clock);
    qevtest::connectedAsByTheConnect(*m_dm);
    m_dm->LoadMessageTexts();
    QCOMPARE(WriteRefusedText(*m_dm), QStringLiteral("La centralina non ha accettato il comando."));
    QCOMPARE(m_dm->LinkLostText(), QStringLiteral("La centralina non risponde. 2."));
    QVERIFY(m_dm->IdentifyEcu());
    {
        TTransferEngine engine(*m_dm);
        QVERIFY(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    }
    QVERIFY(m_dm->SetGeneralFlag(11, false));
    m_form = std::make_unique<TFormDiagnosi>(*m_dm, nullptr, &m_boxes);
    m_form->show();
    QVERIFY(m_form->IsActivated());
    m_form->Timer->stop();  // the test ticks by hand
    m_form->TimerTempi->stop();
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCheckBox *box = m_form->CheckDiagnosi;
    QVERIFY(box->isVisible() && box->isEnabled() && !box->isChecked());
    m_boxes.texts.clear();

    if (kind == TFailure::LinkLost) {
        QVERIFY(m_ecu.setSwitch("link_down_ms", "100"));
        QVERIFY(m_ecu.setSwitch("lose_link_at", where));
    } else {
        QVERIFY(m_ecu.setSwitch("refuse_write", where));
    }
    const QStringList lostAt = where.split(QLatin1Char(':'));
    int failedAt = -1, lostCalls = 0;
    const int from = m_link->calls.size();
    m_link->onCall = [&](const QString &text) {
        const auto [op, code] = qevtest::parseRecordedCall(text);
        const int at = m_link->calls.size() - 1 - from;
        if (failedAt < 0 &&
            (kind == TFailure::LinkLost ? op == lostAt.value(0) && ++lostCalls == lostAt.value(1).toInt()
                                        : op.startsWith(QLatin1String("Write")) && code == where.toInt()))
            failedAt = at;
    };
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    qevtest::deliverPending();  // what the event loop still has to tell
    m_link->onCall = nullptr;
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    QVERIFY(m_ecu.setSwitch("lose_link_at", ""));
    const QStringList calls = m_link->calls.mid(from);
    QVERIFY2(m_boxes.failures.isEmpty(), qPrintable(m_boxes.failures.join(QLatin1String("; "))));
    QVERIFY2(failedAt >= 0, qPrintable(QStringLiteral("the row never failed: ") + calls.join(' ')));

    // Nothing after the failure reaches the ECU.
    for (int i = failedAt + 1; i < calls.size(); ++i) {
        const auto [op, code] = qevtest::parseRecordedCall(calls[i]);
        QVERIFY2(!op.startsWith(QLatin1String("Write")) && !(op == QLatin1String("SendCommand") && code == 18),
                 qPrintable(QStringLiteral("%1 after the failure at %2").arg(calls[i], calls[failedAt])));
    }
    // Told once, with the failure's own text.
    const QString told = kind == TFailure::LinkLost ? m_dm->LinkLostText() : WriteRefusedText(*m_dm);
    QCOMPARE(m_boxes.texts, QStringList{told});

    // The link back (the ECU answers again; the screen's keep-alive connects
    // it), then the box shows the image's flag and the image the ECU's.
    if (kind == TFailure::LinkLost) {
        m_clock.advance(4000);
        m_form->TimerTimer();
        QVERIFY2(m_ecu.link()->IsConnected(), "the link did not come back");
    }
    // The flags, the fault enables, the fault actions.
    for (const int id : {3, 28, 31}) {
        const QList<int32_t> ecu = ecuRaw(id);
        QVERIFY2(!ecu.isEmpty(), qPrintable(QStringLiteral("parameter %1 not read through the link").arg(id)));
        QList<int32_t> image;
        for (int i = 0; i < ecu.size(); ++i)
            image << m_dm->RawValue(id, i);
        QVERIFY2(ecu == image, qPrintable(QStringLiteral("parameter %1: the image differs from the ECU").arg(id)));
    }
    QCOMPARE(box->isChecked(), m_dm->GetGeneralFlag(11));
    QCOMPARE(m_boxes.texts, QStringList{told});
}

QTEST_MAIN(DiagnosiRoadsTest)
#include "diagnosiroads_qtest.moc"
