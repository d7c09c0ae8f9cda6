// The steps of the window tests through the object names of the controls:
// find one (a missing one fails the test), type into it, read it, click it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace frontends::testing {

template <class T = QLineEdit>
T* Find(QWidget* w, const char* name) {
  T* child = w->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Sets the text without the signal of the user's typing.
inline void Type(QWidget* w, const char* name, const char* text) { Find(w, name)->setText(text); }
inline QString Text(QWidget* w, const char* name) { return Find(w, name)->text(); }
inline void Click(QWidget* w, const char* name) { Find<QAbstractButton>(w, name)->click(); }

}  // namespace frontends::testing
