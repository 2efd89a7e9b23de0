#pragma once

#include "app/QVPadrao.h"

class QLabel;

// The maker's about box: artwork over the whole window, a line on the business at
// the top, the telephone number at the bottom left and the web address, a link, at
// the bottom right. No version number.
class TFormSobre : public TQVPadrao
{
    Q_OBJECT

public:
    // What the box says; the program may set it before opening the box. A field
    // left empty hides its line.
    struct Contato {
        QString Descricao = QStringLiteral("Gestão comercial e documentos fiscais");
        QString Telefone;
        QString Site;
    };
    static void setContato(const Contato &contato);
    static Contato contato();

    explicit TFormSobre(QWidget *parent = nullptr);

    void Label2Click();
    void Label2MouseEnter();
    void Label2MouseLeave();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    QLabel *Image1, *Label1, *Label2, *Label3;
};
