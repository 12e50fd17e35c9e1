#pragma once

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace zok {

namespace detail {
inline bool plainKey(const QKeyEvent *event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
inline bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace detail

// QLineEdit has no click signals; the slots of the kit tabs need both.
// From the keyboard, Enter (and Space where nothing can be typed) is the
// click and Delete the clear icon; an edit acts on these keys only where a
// handler listens, so one that takes typing keeps its keys.
class ClickableEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void clicked();
    void doubleClicked();
    void activated();
    void clearRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            emit clicked();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            emit doubleClicked();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (detail::plainKey(event)) {
            const bool fills = detail::isEnter(event) || (event->key() == Qt::Key_Space && isReadOnly());
            if (fills && isSignalConnected(QMetaMethod::fromSignal(&ClickableEdit::activated))) {
                emit activated();
                return;
            }
            if (event->key() == Qt::Key_Delete && isReadOnly()
                && isSignalConnected(QMetaMethod::fromSignal(&ClickableEdit::clearRequested))) {
                emit clearRequested();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }
};

// Link texts that react to a click; with keyboard focus (Tab reaches
// them) also to Enter and Space, and then they show the focus.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (detail::plainKey(event) && (detail::isEnter(event) || event->key() == Qt::Key_Space)) {
            emit clicked();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        // The style's focus frame is dark grey, lost on the black pages.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Enter on a widget that makes no use of it (a list) as a signal: the
// keyboard's way to do what a click on its current entry does.
class EnterKey : public QObject {
    Q_OBJECT
public:
    explicit EnterKey(QWidget *watched) : QObject(watched) { watched->installEventFilter(this); }

signals:
    void pressed();

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!detail::plainKey(key) || !detail::isEnter(key))
            return false;
        emit pressed();
        return true;
    }
};

} // namespace zok
