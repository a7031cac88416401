#include "ScaleControls.h"

#include <QFont>
#include <QSet>
#include <QWidget>
#include <algorithm>

#include "ButtonImage.h"
#include "SkinFrame.h"

namespace {

void scaleOne(QWidget *w, int m, int d)
{
    const QRect g = w->geometry();
    w->setGeometry(mulDiv(g.left(), m, d), mulDiv(g.top(), m, d), mulDiv(g.width(), m, d), mulDiv(g.height(), m, d));
    QFont f = w->font();
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, mulDiv(f.pixelSize(), m, d)));
    else if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * m / d);
    w->setFont(f);
    // A picture button's caption keeps its place on the stretched picture.
    if (auto *b = qobject_cast<TButtonImage *>(w)) {
        b->SetCaptionLeft(mulDiv(b->CaptionLeft(), m, d));
        b->SetCaptionTop(mulDiv(b->CaptionTop(), m, d));
    }
}

void scaleChildren(QWidget *parent, int m, int d, const QSet<QWidget *> &framePieces)
{
    for (QObject *o : parent->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (!c || c->isWindow() || framePieces.contains(c))
            continue;
        auto *frame = c->findChild<TSkinFrame *>(QString(), Qt::FindDirectChildrenOnly);
        if (frame) {
            frame->setScaling(true);
            scaleOne(c, m, d);
            frame->setScaling(false);
            frame->scaled(m, d);
        } else {
            scaleOne(c, m, d);
        }
        scaleChildren(c, m, d, framePieces);
    }
}

}  // namespace

void ChangeScale(QWidget *root, int m, int d)
{
    if (!root || d == 0 || m == d)
        return;
    QSet<QWidget *> pieces;
    for (TSkinFrame *frame : root->findChildren<TSkinFrame *>()) {
        for (QWidget *piece : {static_cast<QWidget *>(frame->BackShape()), static_cast<QWidget *>(frame->BackImage()),
                               static_cast<QWidget *>(frame->UnitLabel())}) {
            if (piece)
                pieces.insert(piece);
        }
    }
    scaleChildren(root, m, d, pieces);
}
