/*
 * Translates the pressure page's two lists and its radio pair to and from general flags 12, 13 and
 * 14. The handlers write the flags and then refresh the controls from them, so a refused choice
 * gives way to the stored one. Visibility is derived from the flags as well.
 */
#include "PressurePageHandlers.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <initializer_list>

#include "KeyComboBox.h"
#include "QuietSelect.h"
#include "PageHandlers.h"
#include "WriteRow.h"
#include "iodata.h"

namespace pressurepage {

namespace {

using qev::selectQuietly;

}  // namespace

void ShowPressureLists(TStreamDati &dm, const TPressureControls &c)
{
    const bool differential = dm.GetGeneralFlag(14), derived = dm.GetGeneralFlag(13);
    selectQuietly(c.ComboMisuratorePressione, differential ? 1 : 0);
    // Flag 14 reverses how flag 13 reads: with 14 clear, a set 13 selects index 1; with 14 set, it
    // selects index 0.
    selectQuietly(c.ComboPressioneMisurata, (differential ? !derived : derived) ? 1 : 0);
}

void Show(IScreenContext &s, const TPressureControls &c)
{
    TStreamDati &dm = s.DataModule();
    ShowPressureLists(dm, c);
    // Shown as stored: the show writes nothing back.
    {
        TFillingScope filling(s);
        if (QRadioButton *r = dm.GetGeneralFlag(12) ? c.RadioMapInterno : c.RadioMapEsterno)
            r->setChecked(true);
    }
    UpdatePressurePageControls(dm, c);
}

void UpdatePressurePageControls(TStreamDati &dm, const TPressureControls &c)
{
    // Hidden whatever the flags say; each pointer may be null.
    for (QWidget *w : std::initializer_list<QWidget *>{c.LabelTipoMap, c.RadioMapInterno, c.RadioMapEsterno})
        if (w)
            w->hide();
    if (c.GroupParametri)
        c.GroupParametri->setVisible(!dm.GetGeneralFlag(12) && dm.GetGeneralFlag(13));
}

void ComboPressioneKeyPress(IScreenContext &s, const TPressureControls &c)
{
    if (!c.ComboMisuratorePressione || !c.ComboPressioneMisurata)
        return;
    const int m = c.ComboMisuratorePressione->currentIndex(), p = c.ComboPressioneMisurata->currentIndex();
    // An empty selection is -1, which the tests against 0 below would take for the second entry.
    if (m < 0 || p < 0)
        return;
    TStreamDati &dm = s.DataModule();
    TWriteRow writes(dm);
    // Inverse of ShowPressureLists: m = 1, p = 0 sets both flags, which reads back as 1 and 0.
    writes.Step([&] { return dm.SetGeneralFlag(13, m != 0 ? p == 0 : p != 0); });
    writes.Step([&] { return dm.SetGeneralFlag(14, m != 0); });
    ShowPressureLists(dm, c);
    UpdatePressurePageControls(dm, c);
    if (!writes.Taken())
        pagehandlers::TellRefused(s);
}

void RadioMapInternoClick(IScreenContext &s, const TPressureControls &c, QRadioButton *sender)
{
    TStreamDati &dm = s.DataModule();
    // A sender without a Tag property reads as 0 and clears the flag.
    if (!s.Filling() && !dm.SetGeneralFlag(12, sender->property("Tag").toInt() != 0))
        pagehandlers::ShowRefusedRadio(s, sender, dm.GetGeneralFlag(12) ? 1 : 0);
    UpdatePressurePageControls(dm, c);
}

}  // namespace pressurepage
