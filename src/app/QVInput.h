#pragma once

#include "platform/core/Currency.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// Small modal input dialogs: a CNPJ/CPF, one choice from a list, a date, an
// integer, a password (shown as '#'), a value with N decimals and a free text.
//
// Each Pede... returns true only when the operator confirmed, and always writes the
// object's result into the caller's variable: after a cancelled dialog on a fresh
// object that is an empty text, -1 (integer and list), 0 (value) or the moment the
// object was created (date). Results persist between calls on one object.
//
// Every dialog goes through the dialog service (kinds Dialogos::Tipo::Entrada...),
// so tests of any screen can answer it with a script; the real boxes show the
// TinForm dialog built here (installed by the first TQVInput created).
//
// Controls of the real dialog, by object name: "lblPrompt" (the prompt), "EditValor"
// (text edit), "ComboOpcoes" (list), "DateData" (date picker), "btnOK" (a TQVBtn).
class TQVInput
{
public:
    explicit TQVInput(QWidget *dono = nullptr);

    bool PermiteVazio() const { return m_permiteVazio; }
    void setPermiteVazio(bool v) { m_permiteVazio = v; }

    // Empty edit; `formatado` hands the document back punctuated, otherwise as digits.
    // `prompt` replaces the general request where the caller says what the document is for.
    bool PedeCNPJCPF(QString &texto, bool formatado, const QString &prompt = QString());
    bool PedeOpcao(const QString &caption, const QString &prompt, const QStringList &opcoes, int &indice);
    bool PedeData(const QString &caption, const QString &prompt, QDateTime &data);
    bool PedeInteiro(const QString &caption, const QString &prompt, int &valor);
    bool PedeSenha(const QString &caption, const QString &prompt, QString &senha);
    // 2 decimals for money, 4 for quantities and percentages.
    bool PedeValor(const QString &caption, const QString &prompt, int decimais, Currency &valor);
    // `maximo`: the box takes at most so many characters (0: no bound), what the
    // column the text goes to stores.
    bool PedeTexto(const QString &caption, const QString &prompt, bool permiteVazio, QString &texto, int maximo = 0);

    // Shows the real dialog for one request (the real boxes' Entrada... kinds).
    static void instalarFormulario();

private:
    QPointer<QWidget> m_dono;
    bool m_permiteVazio = false;
    int m_decimais = 0;
    Currency m_valor;
    QDateTime m_data;
    int m_inteiro = -1;
    QString m_texto;
};
