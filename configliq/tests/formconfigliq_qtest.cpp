// The liquid-injection screen's frame (offscreen, over the real data module
// and the default edition): its components, the page buttons as a person
// clicks them, Escape, and the POMPA LPI page's bound controls.
#include <QAction>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "Grab.h"
#include "LibraryLoader.h"
#include "ModMappa.h"
#include "PageHandlers.h"
#include "Personalisation.h"
#include "QevCheckBox.h"
#include "QevGrid.h"
#include "TabPompaLpi.h"
#include "ValueEditEx.h"
#include "iodata.h"

using liq::TLiqPage;

class FormConfigLiqTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void namedComponents();
    void pageButtonsOpenTheirPages();
    void escapeClosesAndRestoresThePoll();
    void pumpPageIsBound();

private:
    QTemporaryDir m_settings;
    TPersonalisation m_pers;
    qev::FakeClock m_clock;
    qev::ScriptedDialogs m_dialogs;
    QWidget m_main;
    std::unique_ptr<TStreamDati> m_dm;
    std::unique_ptr<TFormConfigLiqInj> m_form;
};

void FormConfigLiqTest::initTestCase()
{
    const QString why = qevtest::prepareEdition(m_settings, m_pers);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void FormConfigLiqTest::cleanupTestCase()
{
    qev::LibraryLoader::setSearchFolder(QString());
}

void FormConfigLiqTest::init()
{
    m_dm = std::make_unique<TStreamDati>(m_pers, &m_clock, &m_dialogs, &m_main);
    m_form = std::make_unique<TFormConfigLiqInj>(*m_dm, &m_dialogs);
}

void FormConfigLiqTest::cleanup()
{
    m_form.reset();
    m_dm.reset();
}

void FormConfigLiqTest::namedComponents()
{
    TFormConfigLiqInj &f = *m_form;
    QCOMPARE(f.size(), QSize(TFormConfigLiqInj::DesignClientWidth, TFormConfigLiqInj::DesignClientHeight));
    for (const char *name : {"PageControl", "PanelButton", "PanelBarra", "TimerDati", "BalloonHint", "PopupMappa",
                             "ActionAddMarker", "ActionOverlayPanels", "CellChangeDialog"})
        QVERIFY2(f.findChild<QObject *>(QString::fromLatin1(name)), name);
    QCOMPARE(f.ActionAddMarker->shortcut(), QKeySequence(Qt::Key_F12));
    QCOMPARE(f.ActionOverlayPanels->shortcut(), QKeySequence(Qt::Key_F11));
    QCOMPARE(f.TimerDati->interval(), 50);
    QVERIFY(!f.TimerDati->isActive());
    // Thirteen pages, each with its scroll box.
    QCOMPARE(f.PageControl->count(), liq::kLiqPageCount);
    for (int i = 0; i < liq::kLiqPageCount; ++i) {
        liq::TLiqPageBase *page = f.Page(TLiqPage(i));
        QVERIFY(page && page->ScrollBox());
        QVERIFY2(page->ScrollBox()->objectName().startsWith(QStringLiteral("ScrollBox")),
                 qPrintable(page->objectName()));
    }
    // Nine tagged buttons; INIETTORI hidden.
    QCOMPARE(int(f.PageButtons().size()), 9);
    for (TButtonImage *b : f.PageButtons())
        QVERIFY(b->property("Tag").isValid());
    QVERIFY(f.ButtonIniettori->isHidden());
}

void FormConfigLiqTest::pageButtonsOpenTheirPages()
{
    TFormConfigLiqInj &f = *m_form;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.ActivePage(), f.Page(TLiqPage::Cambio));  // opens on CAMBIO
    const struct {
        TButtonImage *button;
        TLiqPage page;
    } rows[] = {{f.ButtonLambda, TLiqPage::Lambda},         {f.ButtonSensori, TLiqPage::Sensore},
                {f.ButtonMappa, TLiqPage::KCoefficienti},   {f.ButtonBenzina, TLiqPage::Benzina},
                {f.ButtonModifica, TLiqPage::AutoTar},      {f.ButtonCorrezioni, TLiqPage::Correzioni},
                {f.ButtonPompaLpi, TLiqPage::PompaLpi},     {f.ButtonCambio, TLiqPage::Cambio}};
    for (const auto &r : rows) {
        QTest::mouseClick(r.button, Qt::LeftButton);
        QCOMPARE(f.ActivePage(), f.Page(r.page));
        QVERIFY(r.button->Selected());
    }
    QTest::mouseClick(f.ButtonPompaLpi, Qt::LeftButton);
    f.setWindowState(Qt::WindowNoState);
    f.resize(1024, 745);
    qevtest::saveGrab(&f, QStringLiteral("formconfigliq_pompalpi.png"));
    f.close();
}

void FormConfigLiqTest::escapeClosesAndRestoresThePoll()
{
    TFormConfigLiqInj &f = *m_form;
    int closed = 0;
    f.OnClosed = [&closed] { ++closed; };
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.TimerDati->isActive());
    QVERIFY(!m_dm->IsTimerIOEnabled());
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QVERIFY(!f.TimerDati->isActive());
    QVERIFY(m_dm->IsTimerIOEnabled());
    QCOMPARE(closed, 1);
}

void FormConfigLiqTest::pumpPageIsBound()
{
    liq::TTabPompaLpi *p = m_form->TabPompaLpi;
    QCOMPARE(p->EditPeriodoTOnPompaBenz->Value(), m_dm->PetrolPumpTimeOn);
    QCOMPARE(p->EditPeriodoTOffPompaBenz->Value(), m_dm->PetrolPumpTimeOff);
    QCOMPARE(p->EditTempoAccensionePompa->Value(), m_dm->TempoAccensionePompa);
    QCOMPARE(p->EditInitPwmAccPompa->Value(), m_dm->InitPwmAccPompa);
    QCOMPARE(p->EditPwmAccPompa->Value(), m_dm->GradinoPwmAccPompa);
    QCOMPARE(p->EditGradinoTempAccPompa->Value(), m_dm->GradinoTempoAccPompa);
    QCOMPARE(p->CheckReleStaccoPompaBenz->Value(), m_dm->GeneralFlagsZerpa0);
    QCOMPARE(p->CheckReleStaccoPompaBenz->Condition(), ccMaskedBit);
    QCOMPARE(p->DrawGridControlloPwmPompa->ColCount(), 9);
    QCOMPARE(p->DrawGridControlloPwmPompa->RowCount(), 2);
}

QTEST_MAIN(FormConfigLiqTest)
#include "formconfigliq_qtest.moc"
