#pragma once

#include "platform/core/Currency.h"

#include <QDateTime>
#include <QStringList>

class QWidget;

// The calculator tape ("MemCalc.txt" in the program folder): what the cashier
// worked out on the calculator, kept across openings and runs.
//
// Each opening loads the file, appends "*******************", the date and
// time ("dd/MM/yyyy HH:mm:ss") and "*******************", and while the
// calculator runs:
// - every display change keeps the displayed value;
// - "," or a digit is appended to the typed-digit buffer (",," becomes ",");
//   Backspace takes the last one back, as it does on the display;
// - "%", "+", "-", "/", "x" add the displayed value (4 decimals) + " " + the key;
//   "=" adds the typed number (4 decimals) + " =", the displayed result
//   (4 decimals) and "-------------------"; then the buffer is emptied;
// - any other key only empties the buffer.
// At the end the tape is written back, atomically. The register and the
// payments screen share the one file of the program folder.
class TFitaCalculadora
{
public:
    // Empties the tape and the calculator state.
    void Limpa();
    // Loads the tape from `arquivo` when it exists and stamps a new opening.
    // An existing file that cannot be read raises ErroLocalizado (and is kept).
    void Inicia(const QString &arquivo, const QDateTime &agora);
    void VisorMudou(Currency valor) { m_visor = valor; }
    void Tecla(QChar tecla);
    // False, with the reason, when the file could not be written (the former
    // file is then kept whole).
    bool Grava(const QString &arquivo, QString *erro = nullptr) const;

    const QStringList &Linhas() const { return m_linhas; }
    Currency Visor() const { return m_visor; }
    QString Digitado() const { return m_digitado; }

    static QString Arquivo(const QString &pasta);
    // The tape of the program folder (the database context's, else the
    // current folder).
    static QString ArquivoPrograma();

private:
    QStringList m_linhas;
    QString m_digitado;
    Currency m_visor;
};

// Shows the calculator dialog over `dono` with the tape kept in `arquivo`:
// loads and stamps it, records the keys and writes it back when the dialog
// closes (a failed write is told to the operator). A screen that names its
// calculator passes the name in `nome`.
void ExecutaCalculadora(QWidget *dono, TFitaCalculadora &fita, const QString &arquivo,
                        const QDateTime &agora = QDateTime::currentDateTime(), const QString &nome = QString());
