/*
 * Builds the parts that event requests have in common: identifier, head of infEvento, delivery
 * groups, outer element and final text. IniciarEvento comes first, because alerts and document
 * live in the writer and would otherwise carry over from the previous event. The identifier from
 * GerarIdEvento is then handed to GerarCabecalhoInfEvento, whose node goes into
 * GerarElementoEvento once its content is complete. Bad values add alerts and building goes on, so
 * the caller has to look at the alert list.
 */
#include "dfe/xml/ZIDeEventoXmlWriter.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeValorXml.h"
#include "platform/core/ValidadorDocumento.h"

using TV = TTipoValorXml;
#define S QStringLiteral

QString TZIDeEventoXmlWriter::GerarIdEvento(const QString &tpEvento, const QString &caracteresChave, int nSeqEvento,
                                            int digitosSeq)
{
    // Zero filling only lengthens: sequence 1 with two digits gives 01, while 123 stays 123. With
    // a six-digit event code and a 44-character key the total is 2 + 6 + 44 + 2 = 54, the shortest
    // length that passes the check below.
    const QString id =
        S("ID") + tpEvento + caracteresChave + QString::number(nSeqEvento).rightJustified(digitosSeq, QLatin1Char('0'));
    if (id.size() < 54)
        AdicionarAlerta(S("HP07"), S("ID"), {}, S("ID de Evento inválido"));
    return id;
}

std::unique_ptr<TZIDeXmlNode> TZIDeEventoXmlWriter::GerarCabecalhoInfEvento(const QString &id,
                                                                           const TCabecalhoInfEvento &c)
{
    std::unique_ptr<TZIDeXmlNode> no = CriarElemento(S("infEvento"));
    no->DefinirAtributo(S("Id"), id);
    TZIDeXmlNode *p = no.get();
    // The calls add the children in the order in which they must appear in the element, so moving
    // one changes the XML sequence.
    Adicionar(p, TV::tvInteiro, S("HP08"), S("cOrgao"), 1, 2, 1, c.cOrgao);
    Adicionar(p, TV::tvTexto, S("HP09"), S("tpAmb"), 1, 1, 1, TpAmbParaStr(c.tpAmb), S("Identificação do Ambiente"));

    QString doc = ValidadorDocumento::caracteresDocumento(c.autor);
    // The fallback must run before the series rule, so that a document taken from the key is
    // subject to that rule too.
    if (doc.isEmpty())
        doc = ZIDeDFeUtil::ExtrairCNPJCPFChave(c.chave);
    // A CPF sits in a 14-character field behind three filler characters: 00012345678901 becomes
    // 12345678901. The result has 11 characters and therefore takes the CPF branch below.
    if (c.cpfPelaSerie && doc.size() == 14) {
        const int serie = ZIDeDFeUtil::ExtrairSerieChave(c.chave);
        if (serie >= 910 && serie <= 969)
            doc = doc.mid(3, 11);
    }
    // The length alone chooses the tag. Whatever does not have 14 characters, an empty text
    // included, is written as CPF and then has to pass the CPF check or leave an alert.
    if (doc.size() == 14) {
        Adicionar(p, TV::tvTexto, S("HP10"), S("CNPJ"), 14, 14, 1, doc, DSC_CNPJ);
        if (!ZIDeDFeUtil::CNPJValido(doc))
            AdicionarAlerta(S("HP10"), S("CNPJ"), DSC_CNPJ, ERR_MSG_INVALIDO);
    } else {
        Adicionar(p, TV::tvTexto, S("HP11"), S("CPF"), 11, 11, 1, doc, DSC_CPF);
        if (!ZIDeDFeUtil::CPFValido(doc))
            AdicionarAlerta(S("HP11"), S("CPF"), DSC_CPF, ERR_MSG_INVALIDO);
    }

    Adicionar(p, TV::tvTexto, S("HP12"), c.tagChave, 44, 44, 1, c.chave, S("Chave do DFe"));
    if (!ZIDeDFeUtil::ValidarChaveAcesso(c.chave))
        AdicionarAlerta(S("HP12"), c.tagChave, {}, c.alertaChave);
    Adicionar(p, TV::tvTexto, S("HP13"), S("dhEvento"), 1, c.maxDhEvento, 1, c.dhEvento);
    Adicionar(p, TV::tvInteiro, S("HP14"), S("tpEvento"), 6, 6, 1, c.tpEvento);
    Adicionar(p, TV::tvInteiro, S("HP15"), S("nSeqEvento"), 1, 2, 1, c.nSeqEvento);
    return no;
}

void TZIDeEventoXmlWriter::GerarComprovanteEntrega(TZIDeXmlNode *pai, const TComprovanteEntrega &v,
                                                   const TLeiauteComprovanteEntrega &leiaute)
{
    // The position in ids is tied to the field, so a family's layout must list its ids in exactly
    // the order of the calls below.
    const auto id = [&](int i) { return QString::fromLatin1(leiaute.ids[size_t(i)]); };
    Adicionar(pai, TV::tvTexto, id(0), S("dhEntrega"), 25, 25, 1, v.dhEntrega, S("Data de emissão"));
    Adicionar(pai, TV::tvTexto, id(1), S("nDoc"), 2, 20, 1, v.nDoc);
    Adicionar(pai, TV::tvTexto, id(2), S("xNome"), 2, 60, 1, v.xNome);
    Adicionar(pai, TV::tvDecimal6, id(3), QString::fromLatin1(leiaute.tagLatitude), 1, 10, 0, v.latitude);
    Adicionar(pai, TV::tvDecimal6, id(4), QString::fromLatin1(leiaute.tagLongitude), 1, 11, 0, v.longitude);
    Adicionar(pai, TV::tvTexto, id(5), QString::fromLatin1(leiaute.tagHash), 28, 28, 1, v.hash);
    Adicionar(pai, TV::tvTexto, id(6), QString::fromLatin1(leiaute.tagDhHash), 25, 25, 1, v.dhHash,
              S("Data de emissão"));
}

void TZIDeEventoXmlWriter::GerarTentativaEntrega(TZIDeXmlNode *pai, const TTentativaEntrega &v,
                                                 const TLeiauteTentativaEntrega &leiaute)
{
    const auto id = [&](int i) { return QString::fromLatin1(leiaute.ids[size_t(i)]); };
    const QString descricao = QString::fromUtf8(leiaute.descricaoMomento);
    Adicionar(pai, TV::tvTexto, id(0), S("dhTentativaEntrega"), leiaute.minMomento, leiaute.maxMomento, 1,
              v.dhTentativaEntrega, descricao);
    Adicionar(pai, TV::tvInteiro, id(1), S("nTentativa"), 3, 3, 0, v.nTentativa);
    Adicionar(pai, TV::tvTexto, id(2), S("tpMotivo"), 1, 1, 1, TpMotivoToStr(v.tpMotivo));
    // Index 3 stays reserved for the justification even when it is not written, so the ids of the
    // fields after it do not shift.
    if (v.tpMotivo == TtpMotivo::tmOutro)
        Adicionar(pai, TV::tvTexto, id(3), S("xJustMotivo"), 25, 250, 0, v.xJustMotivo);
    Adicionar(pai, TV::tvDecimal6, id(4), QString::fromLatin1(leiaute.tagLatitude), 1, 10, 0, v.latitude);
    Adicionar(pai, TV::tvDecimal6, id(5), QString::fromLatin1(leiaute.tagLongitude), 1, 11, 0, v.longitude);
    Adicionar(pai, TV::tvTexto, id(6), S("hashTentativaEntrega"), leiaute.tamanhoHash, leiaute.tamanhoHash, 1,
              v.hashTentativaEntrega);
    Adicionar(pai, TV::tvTexto, id(7), S("dhHashTentativaEntrega"), 25, 25, 0, v.dhHashTentativaEntrega, descricao);
}

void TZIDeEventoXmlWriter::IniciarEvento()
{
    // The writer is reused between events; without this, alerts and nodes of the earlier request
    // would show up in the next one.
    ListaDeAlertas().clear();
    Documento()->Limpar();
}

std::unique_ptr<TZIDeXmlNode> TZIDeEventoXmlWriter::GerarElementoEvento(const QString &raiz, const QString &ns,
                                                                       const QString &versao,
                                                                       std::unique_ptr<TZIDeXmlNode> infEvento,
                                                                       const TSignature &assinatura)
{
    std::unique_ptr<TZIDeXmlNode> ev = CriarElemento(raiz, ns);
    ev->DefinirAtributo(S("versao"), versao);
    // Ownership of infEvento passes to the event element here, and the signature has to be added
    // afterwards to stand behind the content it refers to.
    ev->AnexarFilho(std::move(infEvento));
    if (!assinatura.URI.isEmpty())
        ev->AnexarFilho(GerarSignature(assinatura));
    return ev;
}

QString TZIDeEventoXmlWriter::TextoEmUmaLinha() const
{
    // Line breaks are removed wherever they occur, also inside element text, and nothing is put in
    // their place. Trimming first affects just the two ends of the document.
    QString texto = QString::fromUtf8(Documento()->ObterXml()).trimmed();
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    return texto;
}

#undef S
