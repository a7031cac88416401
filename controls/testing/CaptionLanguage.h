// Captions that do not change with the language. shownCaptions reads every
// caption a window shows: labels, check boxes, radio buttons, buttons, group
// box titles, picture buttons and panels, and the words a grid draws in its
// cells (its corner and heading texts); sameInBothLanguages compares two such
// readings, taken in two languages, and names each caption that reads the same
// in both, leaving out those a caller keeps in every language and those the
// language library itself writes alike in both languages.
//
//   tr->SetLanguage(0); form.TranslateForm(); const auto first = qevtest::shownCaptions(&form);
//   tr->SetLanguage(1); form.TranslateForm(); const auto second = qevtest::shownCaptions(&form);
//   const QStringList same = qevtest::sameInBothLanguages(first, second, kept, alike);
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "ButtonImage.h"
#include "ChildLabel.h"
#include "CaptionFit.h"
#include "PanelImage.h"
#include "QevDrawGrid.h"
#include "QevLabel.h"

namespace qevtest {

// A caption as compared: without its accelerator marks and line breaks.
inline QString plainCaption(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.simplified();
}

// Whether a text holds a word (two letters in a row): values, units and
// signs such as "12.5", "V" or "+" are no captions.
inline bool holdsWord(const QString &text)
{
    int run = 0;
    for (QChar c : text) {
        run = c.isLetter() ? run + 1 : 0;
        if (run >= 2)
            return true;
    }
    return false;
}

// The captions `root` shows (with `hidden`, those of its hidden components
// too), as "object name" (a grid's texts as "grid name: text") -> caption.
// Value labels are left out: they show data, not captions.
inline QMap<QString, QString> shownCaptions(QWidget *root, bool hidden = false)
{
    QMap<QString, QString> captions;
    auto add = [&](QWidget *w, QString key, const QString &text) {
        const QString plain = plainCaption(text);
        // Fields' unit labels show units, not captions.
        if (w->objectName().isEmpty() || w->objectName() == QLatin1String("UnitLabel") || !holdsWord(plain))
            return;
        // A field's caption label goes by its field.
        if (auto *c = qobject_cast<TChildLabel *>(w); c && c->Owner())
            key = c->Owner()->objectName() + QStringLiteral(" caption");
        captions.insert(key, plain);
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if ((!hidden && !w->isVisibleTo(root)) || qobject_cast<TQevLabel *>(w))
            continue;
        if (auto *b = qobject_cast<TButtonImage *>(w))
            add(w, w->objectName(), b->Caption());
        else if (auto *p = qobject_cast<TPanelImage *>(w))
            add(w, w->objectName(), p->Caption());
        else if (auto *l = qobject_cast<QLabel *>(w))
            add(w, w->objectName(), l->text());
        else if (auto *a = qobject_cast<QAbstractButton *>(w))
            add(w, w->objectName(), a->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            add(w, w->objectName(), g->title());
        else if (auto *grid = qobject_cast<QevDrawGrid *>(w)) {
            TextRecorder rec(grid->size());
            grid->render(&rec, QPoint(), QRegion(), QWidget::RenderFlags());
            for (const DrawnText &t : rec.texts())
                add(w, grid->objectName() + QStringLiteral(": ") + plainCaption(t.text), t.text);
        }
    }
    return captions;
}

// The captions that read the same in `first` and `second`, as
// "name: caption", except those of the components named in `kept` (a grid's
// text by "grid name: text") and the texts in `alike`.
inline QStringList sameInBothLanguages(const QMap<QString, QString> &first, const QMap<QString, QString> &second,
                                       const QSet<QString> &kept, const QSet<QString> &alike)
{
    QStringList same;
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (kept.contains(it.key()) || alike.contains(it.value()) || second.value(it.key()) != it.value())
            continue;
        same << QStringLiteral("%1: \"%2\"").arg(it.key(), it.value());
    }
    return same;
}

inline QSet<QString> keysOf(const QMap<QString, QString> &map)
{
    const QStringList keys = map.keys();
    return QSet<QString>(keys.cbegin(), keys.cend());
}

// The kept captions (component -> text) that, where shown in one of the
// `readings`, read otherwise than their text.
inline QStringList keptCaptionFaults(const QMap<QString, QString> &kept, const QList<QMap<QString, QString>> &readings)
{
    QStringList faults;
    for (const QMap<QString, QString> &reading : readings)
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            if (reading.contains(it.key()) && reading.value(it.key()) != plainCaption(it.value()))
                faults << QStringLiteral("%1: \"%2\" instead of \"%3\"")
                              .arg(it.key(), reading.value(it.key()), it.value());
    faults.removeDuplicates();
    return faults;
}

// The texts the language library writes alike in languages `a` and `b`
// (names, units, words both languages share), as compared; the translator is
// left in language `a`.
template <class Translator>
QSet<QString> alikeTexts(Translator &tr, int a, int b)
{
    QStringList inB;
    tr.SetLanguage(b);
    for (int id = 0; id < tr.TextsPerLanguage(); ++id)
        inB << tr.GetString(id);
    tr.SetLanguage(a);
    QSet<QString> alike;
    for (int id = 0; id < tr.TextsPerLanguage(); ++id)
        if (const QString t = tr.GetString(id); !t.isEmpty() && t == inB.value(id))
            alike << plainCaption(t) << t.simplified();
    return alike;
}

}  // namespace qevtest
