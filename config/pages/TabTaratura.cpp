/*
 * Builds the calibration page in two framed panels, fills it from the data module and writes back
 * two settings of its own. The bound edits are made first and placed in a panel afterwards, and
 * their values are shown through ShowBound. The minimum deviation off idle and the default
 * injection time have no such binding, so TabShow reads them with their own getters and
 * ConnectHandlers gives each an Enter handler. Both handlers write to the data module and then
 * read back from it, so what stands in the edit is the stored value and not the typed one.
 */
#include "TabTaratura.h"

#include "ConfigS.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "PageKit.h"
#include "PageHandlers.h"
#include "WriteRow.h"
#include "iodata.h"
#include "PanelImage.h"

using namespace pagekit;

// The bound edits must exist before the layout part, because placeEdit only moves an existing edit
// into a panel at a position. The 0, 0 given at creation is therefore no final place.
TTabTaratura::TTabTaratura(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Taratura, "TabTaratura", "VARIE", parent)
{
    setFont(pageFont());
    EditMinUgelli = AddBoundEdit("EditMinUgelli", 0, 0);
    EditMaxUgelli = AddBoundEdit("EditMaxUgelli", 0, 0);
    EditTempTaratura = AddBoundEdit("EditTempTaratura", 0, 0);
    EditGiriAutotaratura = AddBoundEdit("EditGiriAutotaratura", 0, 0);
    EditScartoMinAlMin = AddBoundEdit("EditScartoMinAlMin", 0, 0);
    EditDeltaK = AddBoundEdit("EditDeltaK", 0, 0);
    EditNumControlli = AddBoundEdit("EditNumControlli", 0, 0);
    EditNumControlliOk = AddBoundEdit("EditNumControlliOk", 0, 0);
    EditSafetyTime = AddBoundEdit("EditSafetyTime", 0, 0);

    // Captions start at lx and edits at ex, and each row lies step pixels below the last. The six
    // rows of the first panel come to y = 50, 94, 138, 182, 226 and 270, inside its height of 318.
    constexpr int lx = 20, lw = 300, ex = 340, step = 44;

    PanelTaratura = panel(this, "PanelTaratura", 10, 10, 794, 318);
    QWidget *p = PanelTaratura;
    heading(p, "LabelTitleTaratura", QStringLiteral("Parametri di taratura"), lx, 14, 400);
    int y = 50;
    LabelTempTaratura = label(p, "LabelTempTaratura", QStringLiteral("Temperatura di taratura"), lx, y, lw);
    placeEdit(EditTempTaratura, p, ex, y);
    y += step;
    LabelGiriAutotaratura =
        label(p, "LabelGiriAutotaratura", QStringLiteral("Giri di autotaratura"), lx, y, lw);
    placeEdit(EditGiriAutotaratura, p, ex, y);
    y += step;
    LabelScartoMinFuoriMin =
        label(p, "LabelScartoMinFuoriMin", QStringLiteral("Scarto minimo fuori minimo"), lx, y, lw);
    EditScartoMinFuoriMin = edit(p, "EditScartoMinFuoriMin", ex, y, 80, 0.02, 0.02, 1, QStringLiteral("ms"));
    // The Tag is the index handed to GetScartoMinimo and SetScartoMinimo, so this edit reads and
    // writes element 0. Changing it moves both the display and the write to another element.
    EditScartoMinFuoriMin->setProperty("Tag", 0);
    y += step;
    LabelScartoMinAlMin = label(p, "LabelScartoMinAlMin", QStringLiteral("Scarto minimo al minimo"), lx, y, lw);
    placeEdit(EditScartoMinAlMin, p, ex, y);
    y += step;
    LabelTInjDefault = label(p, "LabelTInjDefault", QStringLiteral("Tempo di iniezione di default"), lx, y, lw);
    EditTInjDefault = edit(p, "EditTInjDefault", ex, y, 80, 0.02, 1, 10, QStringLiteral("ms"));
    y += step;
    LabelSafetyTime = label(p, "LabelSafetyTime", QStringLiteral("Tempo di sicurezza"), lx, y, lw);
    placeEdit(EditSafetyTime, p, ex, y);

    // The top edge follows from the first panel: 10 + 318 + a gap of 10 = 338. From here p means
    // the second panel, so the rows start again at y = 50.
    PanelTaraturaFull = panel(this, "PanelTaraturaFull", 10, 338, 794, 236);
    p = PanelTaraturaFull;
    heading(p, "LabelTitleTaraturaFull", QStringLiteral("Controlli di taratura"), lx, 14, 400);
    y = 50;
    LabelDeltaK = label(p, "LabelDeltaK", QStringLiteral("Delta K"), lx, y, lw);
    placeEdit(EditDeltaK, p, ex, y);
    LabelMinUgelli = label(p, "LabelMinUgelli", QStringLiteral("Ugelli minimo %"), 480, y, 180);
    placeEdit(EditMinUgelli, p, 670, y, 60);
    y += step;
    LabelNumControlli = label(p, "LabelNumControlli", QStringLiteral("Numero di controlli"), lx, y, lw);
    placeEdit(EditNumControlli, p, ex, y);
    LabelMaxUgelli = label(p, "LabelMaxUgelli", QStringLiteral("Ugelli massimo %"), 480, y, 180);
    placeEdit(EditMaxUgelli, p, 670, y, 60);
    y += step;
    LabelNumControlliOk = label(p, "LabelNumControlliOk", QStringLiteral("Numero di controlli riusciti"), lx, y, lw);
    placeEdit(EditNumControlliOk, p, ex, y);

    // The nozzle limits are shown only by editions that offer them.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelMinUgelli, EditMinUgelli, LabelMaxUgelli, EditMaxUgelli})
        w->hide();
}

void TTabTaratura::ConnectHandlers()
{
    EditScartoMinFuoriMin->OnKeyPress = [this](QObject *, QChar &key) { EditScartoMinFuoriMinKeyPress(key); };
    EditTInjDefault->OnKeyPress = [this](QObject *, QChar &key) { EditTInjDefaultKeyPress(key); };
}

// The result is an index for GetTInjDefault and SetTInjDefault: 1 with general flag 1 set,
// otherwise 0. It is read afresh at each call, so a change of the flag takes effect at the next
// display or write.
int TTabTaratura::FuelBank() const
{
    return Form().DataModule().GetGeneralFlag(1) ? 1 : 0;
}

void TTabTaratura::TabShow()
{
    TStreamDati &dm = Form().DataModule();
    for (TNumericEdit *e : {EditGiriAutotaratura, EditTempTaratura, EditScartoMinAlMin, EditSafetyTime, EditDeltaK,
                            EditNumControlli, EditNumControlliOk, EditMinUgelli, EditMaxUgelli})
        pagefill::ShowBound(e, dm);
    pagefill::Show(EditScartoMinFuoriMin, dm.GetScartoMinimo(EditScartoMinFuoriMin->property("Tag").toInt()));
    // Element 0 stands for all eight, since Enter writes one value to the whole bank. Should the
    // stored elements differ, only the first is seen here.
    pagefill::Show(EditTInjDefault, dm.GetTInjDefault(0, FuelBank()));
}

// Character 13 is Enter. Other keys return at once, so nothing is written while the user is still
// typing.
void TTabTaratura::EditScartoMinFuoriMinKeyPress(QChar key)
{
    if (key != QChar(13))
        return;
    TStreamDati &dm = Form().DataModule();
    const int i = EditScartoMinFuoriMin->property("Tag").toInt();
    // Taken or not, the edit shows what the ECU holds.
    TWriteRow write(dm);
    write.Step([&] { return dm.SetScartoMinimo(i, EditScartoMinFuoriMin->GetValue()); });
    pagefill::Show(EditScartoMinFuoriMin, dm.GetScartoMinimo(i));
}

void TTabTaratura::EditTInjDefaultKeyPress(QChar key)
{
    if (key != QChar(13))
        return;
    TStreamDati &dm = Form().DataModule();
    // The bank is fixed once, so the eight writes and the read after them address the same one.
    const int bank = FuelBank();
    // The typed value once for all eight: a refused first element must not
    // pass its old value on to the others.
    const double typed = EditTInjDefault->GetValue();
    TWriteRow writes(dm);
    for (int i = 0; i < 8; ++i)
        writes.Step([&] { return dm.SetTInjDefault(i, bank, typed); });
    pagefill::Show(EditTInjDefault, dm.GetTInjDefault(0, bank));
    // The message comes after the edit was filled again, so the user already sees the stored time
    // when told of the refusal.
    if (!writes.Taken())
        pagehandlers::TellRefused(Form().PageScreen());
}
