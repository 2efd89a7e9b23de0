/*
 * Keeps the calculator's tape as a list of text lines and runs the dialog that feeds it.
 * ExecutaCalculadora has Inicia load and stamp the tape, passes the dialog's display changes and
 * keys to it while the dialog runs, then has Grava write it. Tecla puts on the tape the display
 * value last handed to VisorMudou, so what a line shows depends on the order in which the dialog
 * sends its signals.
 */
#include "pos/UnitCalculadora.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "platform/core/ErroLocalizado.h"
#include "platform/gui/Calculadora.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
const QString kAsteriscos = QStringLiteral("*******************");
const QString kTracos = QStringLiteral("-------------------");
} // namespace

QString TFitaCalculadora::Arquivo(const QString &pasta)
{
    return pasta + QStringLiteral("/MemCalc.txt");
}

QString TFitaCalculadora::ArquivoPrograma()
{
    return Arquivo(DataModulo ? DataModulo->Contexto().pastaPrograma() : QDir::currentPath());
}

void TFitaCalculadora::Limpa()
{
    m_linhas.clear();
    m_digitado.clear();
    m_visor = Currency();
}

void TFitaCalculadora::Inicia(const QString &arquivo, const QDateTime &agora)
{
    Limpa();
    QFile f(arquivo);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw ErroLocalizado(QStringLiteral("Não foi possível ler \"%1\": %2").arg(arquivo, f.errorString()));
        QString texto = QString::fromUtf8(f.readAll());
        // Grava ends the file with a newline; left in, it would add a blank line to the tape at
        // every opening.
        if (texto.endsWith(u'\n'))
            texto.chop(1);
        // Splitting an empty text would give one empty line rather than none.
        if (!texto.isEmpty())
            m_linhas = texto.split(u'\n');
    }
    m_linhas << kAsteriscos << agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << kAsteriscos;
}

void TFitaCalculadora::Tecla(QChar tecla)
{
    if (tecla.isDigit() || tecla == u',') {
        m_digitado += tecla;
        // Only neighbouring commas merge: "1,,5" becomes "1,5", while "1,5,2" keeps both.
        m_digitado.replace(QStringLiteral(",,"), QStringLiteral(","));
        return;
    }
    if (tecla == u'\b') {
        // the calculator drops the last digit from its display: the typed
        // number on the tape must not keep it
        m_digitado.chop(1);
        return;
    }
    if (tecla == u'=') {
        bool ok = false;
        Currency digitado = Currency::parse(m_digitado, &ok);
        // Typed text that is not a number goes on the tape as zero.
        if (!ok)
            digitado = Currency();
        m_linhas << digitado.format(4, false) + QStringLiteral(" =") << m_visor.format(4, false) << kTracos;
    } else if (QStringLiteral("%+-/x").contains(tecla)) {
        m_linhas << m_visor.format(4, false) + u' ' + tecla;
    }
    m_digitado.clear();
}

bool TFitaCalculadora::Grava(const QString &arquivo, QString *erro) const
{
    QByteArray dados = m_linhas.join(u'\n').toUtf8();
    if (!m_linhas.isEmpty())
        dados += '\n';
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        if (erro)
            *erro = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

void ExecutaCalculadora(QWidget *dono, TFitaCalculadora &fita, const QString &arquivo, const QDateTime &agora,
                        const QString &nome)
{
    // If this throws, no dialog opens and the unread file is not overwritten.
    fita.Inicia(arquivo, agora);
    {
        // The block destroys the dialog, and the connections that hold `fita` by reference, before
        // the tape is written.
        TCalculadora calc(dono);
        if (!nome.isEmpty())
            calc.setObjectName(nome);
        QObject::connect(&calc, &TCalculadora::VisorMudou, &calc, [&fita](Currency v) { fita.VisorMudou(v); });
        QObject::connect(&calc, &TCalculadora::Tecla, &calc, [&fita](QChar k) { fita.Tecla(k); });
        calc.exec();
    }
    QString erro;
    if (!fita.Grava(arquivo, &erro))
        TQVBase::Aviso(QStringLiteral("Não foi possível gravar a fita da calculadora em \"%1\": %2").arg(arquivo, erro));
}
