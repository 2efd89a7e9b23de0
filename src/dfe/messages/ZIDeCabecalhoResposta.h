#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeProcDFe.h"

#include <QDateTime>
#include <QString>

class TZIDeXmlNode;

// How an answer reader takes the environment and the status of its header from the
// element that holds them; each raises for what its rule refuses.
struct TRegrasCabecalho {
    TZIDeTipoAmbiente (*ambiente)(const TZIDeXmlNode *no);
    int (*status)(const TZIDeXmlNode *no);

    // Environment from the table of environments (anything else raises), status required.
    static TRegrasCabecalho Convertidas();
    // An empty or unknown environment reads as production; status required.
    static TRegrasCabecalho Lenientes();
    // Environment "1" or "2" and a status of digits only, both present.
    static TRegrasCabecalho Estritas();
};

// The header every authority's answer opens with. The answer readers hold it and
// read it once; the services that sent the request take it whole from the reader.
class TCabecalhoResposta
{
public:
    QString versao;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;

protected:
    // Everything emptied; environment and state as given.
    void LimparCabecalho(TZIDeTipoAmbiente ambiente, int uf);
    // The header of an answer read, taken whole (everything else stays).
    void CopiarCabecalho(const TCabecalhoResposta &lido) { static_cast<TCabecalhoResposta &>(*this) = lido; }
    // Reads the version from the root's attribute and the rest from `grupo` (the root
    // itself when null), in the order versao, tpAmb, verAplic, cStat, xMotivo, cUF:
    // what was read before a refusal keeps its new value.
    void LerCabecalho(const TZIDeXmlNode *raiz, const TRegrasCabecalho &regras, const TZIDeXmlNode *grupo = nullptr);
};

// The answer header a service keeps after a call, with the time of receipt (the
// caller's to fill, since it may come from the answer's protocol), emptied and logged
// the same way by every family. Made and destroyed in the framework's library, so the
// families share one definition.
class TCamposResposta : public TCabecalhoResposta
{
public:
    TCamposResposta();
    TCamposResposta(const TCamposResposta &);
    TCamposResposta &operator=(const TCamposResposta &);
    ~TCamposResposta();

    QDateTime dhRecbto;

protected:
    // Everything emptied; environment and state as configured.
    void LimparResposta(TZIDeTipoAmbiente ambiente, int uf);
    // The lines logged after a call that ends with the time of receipt.
    QString MsgLogRecebimento() const;
};

// An authority's protocol of one document as an answer carried it, what every family
// writes into its document. The environment and the application version are the
// protocol's own unless the family's service says otherwise.
struct TDadosProtocolo : TCamposProtocolo {
    TDadosProtocolo() = default;
    TDadosProtocolo(const TCamposProtocolo &campos, const QString &elemento) : TCamposProtocolo(campos), xml(elemento) {}

    // The protocol element as it stood in the answer.
    QString xml;
};

// How an answer reader takes an authority's protocol group (its infProt) into the
// protocol's fields. Each reader keeps its own rule.
struct TRegrasProtocolo {
    // Each field of the group at most once, the environment "1" or "2" and a status of
    // digits only; otherwise an unknown environment reads as production.
    bool estrito = false;
    // Where the time of receipt must carry its UTC offset.
    enum class Fuso { Sempre, PelaVersao, Nunca } fuso = Fuso::PelaVersao;
    // Where the authority's message (cMsg, xMsg) stands: inside infProt, or in an
    // infFisco beside it (inside infProt when there is none).
    enum class Mensagem { Dentro, FiscoAoLado } mensagem = Mensagem::Dentro;
};

// Reads the infProt of the protocol element `prot` into `campos` under `regras`, the
// key from the element `tagChave`; false, with `campos` untouched, when there is no
// infProt. A garbled environment, status, time or message code raises.
bool LerGrupoProtocolo(const TZIDeXmlNode *prot, const QString &tagChave, const TRegrasProtocolo &regras,
                       TCamposProtocolo &campos);
