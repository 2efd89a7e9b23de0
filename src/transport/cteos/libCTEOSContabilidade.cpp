// The CT-e OS of a month for the accountant and one authorised CT-e OS by e-mail to
// its taker.
#include "transport/cteos/libCTEOS.h"

#include "platform/core/ErroLocalizado.h"

void TCTEOS::AguardarPadrao(int) {}

QString TCTEOS::ExportarMes(const QDate &, const QString &)
{
    throw ErroLocalizado(QStringLiteral("Resumo do mês ainda não disponível."));
}

int TCTEOS::EnviarXMLContabilidade(const QDate &)
{
    throw ErroLocalizado(QStringLiteral("Envio à contabilidade ainda não disponível."));
}

void TCTEOS::EnviarEmailTomador()
{
    throw ErroLocalizado(QStringLiteral("E-mail ao tomador ainda não disponível."));
}

void TCTEOS::ProgressoZip(int) {}
