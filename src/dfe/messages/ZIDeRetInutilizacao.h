#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeCabecalhoResposta.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The element names of one family's number-voiding messages and the family's
// rules for what an answer carries.
struct NomesInutilizacao {
    QString ns;               // the family's namespace
    QString resposta;         // the answer's root ("retInutNFe")
    QStringList processos;    // the roots of the stored process ("procInutNFe")
    QString pedido;           // the request inside a process ("inutNFe")
    const char *numeroInicial; // "nNFIni"
    const char *numeroFinal;   // "nNFFin"
    // The identifier and justification are the request's when the text holds it
    // (a process document); otherwise the answer's.
    bool identificacaoDoPedido = false;
    // Range, document, receipt time and protocol are read only from an answer
    // that voided the range (cStat 102).
    bool faixaSoSeInutilizada = false;
};

// The fields of a voiding answer, read by every family through LerInutilizacao:
// the text is parsed, its root and namespace checked, and every value read
// strictly. A garbled status, number, date or environment is a refusal (false),
// as is a text without the answer's infInut; the fields read before a failure
// stay.
class TRetInutilizacaoDFe : public TCabecalhoResposta
{
public:
    QString Id;
    QString xJust;
    int ano = 0;
    int mod = 0;
    int serie = 0;
    QDateTime dhRecbto;
    QString nProt;

protected:
    // Where the family keeps the voided range and the taxpayer's document.
    struct Faixa {
        QString *documento;
        int *inicial;
        int *final;
    };
    bool LerInutilizacao(const QString &xml, const NomesInutilizacao &nomes, Faixa faixa);
};
