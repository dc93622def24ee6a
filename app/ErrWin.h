// The error report window: the report text, the objects alive when it was made and the memory
// in use. One at a time; it is not modal, and a new report reuses an open window in place.
#pragma once

#include "platform/Texts.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

class ErrWin : public QWidget {
    Q_OBJECT
public:
    explicit ErrWin(QWidget* parent = nullptr);

    static QString kError() { return ::hv::Texts::get("ErrWin.kError", "Error"); }
    static QString kErrorText()
    {
        return ::hv::Texts::get(
            "ErrWin.kErrorText",
            "Oups, seems like something went wrong...\rCould you send our technical staff the "
            "information below ( it has already beeen paste in the clipboard ).");
    }

    QLabel* StaticText2 = nullptr; // the message to the user
    QTabWidget* TabPanel1 = nullptr; // "Stack" and "Objects"
    QPlainTextEdit* Terror = nullptr; // the report
    QTreeWidget* Listbox1 = nullptr; // live objects
    QLabel* StaticText1 = nullptr; // memory line
};
