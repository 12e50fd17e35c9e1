#pragma once

#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>

namespace zok {

// The catalogue's rows, without a frame of their own: the box around the
// header bar, the filter box and the rows draws it, and the list's own
// scroll bar runs beside the rows only.
class CatalogueView : public QListView {
    Q_OBJECT
public:
    explicit CatalogueView(QWidget *parent = nullptr) : QListView(parent)
    {
        setFrameShape(QFrame::NoFrame);
        // Per-pixel scrolling lets "GoTo Item" bring an entry exactly to
        // the edge it comes from.
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        verticalScrollBar()->setObjectName(QStringLiteral("ItemListScrollBar"));
    }

signals:
    // A click anywhere in the rows' area, entry or not, after the press has
    // selected what lies under it. QListView::clicked only covers entries.
    void areaClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_leftPressed = event->button() == Qt::LeftButton;
        QListView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QListView::mouseReleaseEvent(event);
        const bool click = m_leftPressed && event->button() == Qt::LeftButton
            && viewport()->rect().contains(event->position().toPoint());
        m_leftPressed = false;
        if (click)
            emit areaClicked();
    }

private:
    bool m_leftPressed = false;
};

} // namespace zok
