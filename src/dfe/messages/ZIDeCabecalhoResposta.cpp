/*
 * Reads the status header and the protocol group of web service answers from XML nodes into plain
 * fields. How strictly environment and status are taken is decided by the caller: the header
 * receives a pair of reading functions, the protocol a set of options. Repeated elements are
 * checked before any field is read. TCamposResposta adds the time of receipt and a log text to the
 * header fields.
 */
#include "dfe/messages/ZIDeCabecalhoResposta.h"

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraEstrita.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"

// Differs from Lenientes only in how the environment text is converted; the status is mandatory in
// both.
TRegrasCabecalho TRegrasCabecalho::Convertidas()
{
    return {[](const TZIDeXmlNode *no) { return TextoParaTipoAmbiente(LeituraXml::Texto(no, "tpAmb")); },
            [](const TZIDeXmlNode *no) { return LeituraXml::InteiroObrigatorio(no, "cStat"); }};
}

TRegrasCabecalho TRegrasCabecalho::Lenientes()
{
    return {[](const TZIDeXmlNode *no) { return LeituraResposta::AmbienteLeniente(LeituraXml::Texto(no, "tpAmb")); },
            [](const TZIDeXmlNode *no) { return LeituraXml::InteiroObrigatorio(no, "cStat"); }};
}

// Both functions hand over the node itself and not an extracted text, leaving the strict readers
// to look up the element.
TRegrasCabecalho TRegrasCabecalho::Estritas()
{
    return {[](const TZIDeXmlNode *no) { return LeituraResposta::AmbienteEstrito(no); },
            [](const TZIDeXmlNode *no) { return LeituraResposta::StatusEstrito(no, "cStat"); }};
}

// The environment and state given here stand until LerCabecalho overwrites them with those of the
// answer.
void TCabecalhoResposta::LimparCabecalho(TZIDeTipoAmbiente ambiente, int uf)
{
    versao.clear();
    tpAmb = ambiente;
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cUF = uf;
}

void TCabecalhoResposta::LerCabecalho(const TZIDeXmlNode *raiz, const TRegrasCabecalho &regras,
                                      const TZIDeXmlNode *grupo)
{
    using namespace LeituraXml;
    // Some answers keep these fields in an inner group; without one they are read from the root.
    // The version attribute is taken from the root in either case.
    const TZIDeXmlNode *no = grupo ? grupo : raiz;
    // Each field of the header is given once: a second status is never chosen over the first.
    ExigirUnicos(no, {"tpAmb", "verAplic", "cStat", "xMotivo", "cUF"});
    versao = Atributo(raiz, "versao");
    tpAmb = regras.ambiente(no);
    verAplic = Texto(no, "verAplic");
    cStat = regras.status(no);
    xMotivo = Texto(no, "xMotivo");
    cUF = Inteiro(no, "cUF");
}

// Returns false when infProt is missing and leaves the given fields untouched, so the caller must
// not take them as newly read.
bool LerGrupoProtocolo(const TZIDeXmlNode *prot, const QString &tagChave, const TRegrasProtocolo &regras,
                       TCamposProtocolo &campos)
{
    using namespace LeituraResposta;
    using namespace LeituraXml;
    // Holds the UTF-8 bytes for as long as the pointers from constData are in use; a temporary
    // would leave them dangling.
    const QByteArray chave = tagChave.toUtf8();
    ExigirUnicos(prot, {"infProt", "infFisco"});
    const TZIDeXmlNode *inf = No(prot, "infProt");
    if (!inf)
        return false;
    ExigirUnicos(inf, {"tpAmb", "verAplic", chave.constData(), "dhRecbto", "nProt", "digVal", "cStat", "xMotivo",
                       "cMsg", "xMsg"});
    campos.tpAmb = regras.estrito ? AmbienteEstrito(inf) : AmbienteLeniente(Texto(inf, "tpAmb"));
    campos.verAplic = Texto(inf, "verAplic");
    campos.chDFe = Chave(inf, chave.constData());
    // The time zone is demanded either always or according to the version found from the outer
    // group; any other setting demands none.
    const bool fuso = regras.fuso == TRegrasProtocolo::Fuso::Sempre
                      || (regras.fuso == TRegrasProtocolo::Fuso::PelaVersao && FusoExigidoPelaVersao(prot));
    campos.dhRecbto = MomentoUTCSe(fuso, inf, "dhRecbto");
    campos.nProt = Texto(inf, "nProt");
    campos.digVal = Texto(inf, "digVal");
    campos.cStat = regras.estrito ? StatusEstrito(inf, "cStat") : InteiroObrigatorio(inf, "cStat");
    campos.xMotivo = Texto(inf, "xMotivo");
    // With FiscoAoLado the message comes from infFisco, which lies beside infProt and not inside
    // it. If that group is absent, or the option is not set, infProt supplies the message.
    const TZIDeXmlNode *fisco =
        regras.mensagem == TRegrasProtocolo::Mensagem::FiscoAoLado ? No(prot, "infFisco") : nullptr;
    campos.cMsg = Inteiro(fisco ? fisco : inf, "cMsg");
    campos.xMsg = Texto(fisco ? fisco : inf, "xMsg");
    return true;
}

TCamposResposta::TCamposResposta() = default;
TCamposResposta::TCamposResposta(const TCamposResposta &) = default;
TCamposResposta &TCamposResposta::operator=(const TCamposResposta &) = default;
TCamposResposta::~TCamposResposta() = default;

void TCamposResposta::LimparResposta(TZIDeTipoAmbiente ambiente, int uf)
{
    LimparCabecalho(ambiente, uf);
    dhRecbto = {};
}

QString TCamposResposta::MsgLogRecebimento() const
{
    // The values must follow the order of the seven placeholders. The state appears as its
    // abbreviation, which is empty for a code that the table does not know, such as the 0 of a
    // missing state.
    return DFeWSApoio::Formatar(
        QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: "
                       "%s \r\nStatus Descrição: %s \r\nUF: %s \r\nRecebimento: %s \r\n"),
        {versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo,
         ZIDeDFeUtil::SiglaDoCodigoUF(cUF), DFeWSApoio::DataHoraBR(dhRecbto)});
}
