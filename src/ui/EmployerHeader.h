#pragma once

class QHBoxLayout;
class QLineEdit;
class QWidget;

// The read-only "Inscrição" / "Razão Social" line above a list of one
// employer's workers, as the guide and simulation windows show it.
QHBoxLayout* EmployerHeader(QWidget* page, QLineEdit*& inscription, QLineEdit*& name);
