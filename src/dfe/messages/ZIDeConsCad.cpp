/*
 * Builds the taxpayer registry query as XML text and turns the answer into header fields plus one
 * item per registration found. A service derived from TCamposConsultaCadastro fills the inputs,
 * GerarPedido passes them through a temporary TConsCad, and LerResposta hands the returned text to
 * a new TRetConsCad. Only the header values are copied into the service; the registrations stay in
 * the reader, reached through RetConsCad(). The reader is replaced on each clearing and each read,
 * so references taken from it earlier do not outlive those calls.
 */
#include "dfe/messages/ZIDeConsCad.h"

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeGerador.h"

namespace {

// Only the value is escaped, so the tag must already be a plain element name. An empty value still
// yields the pair, as in <CPF></CPF>.
QString Elemento(const char *tag, const QString &valor)
{
    const QString t = QLatin1String(tag);
    return QLatin1Char('<') + t + QLatin1Char('>') + EscaparTextoXml(valor) + QStringLiteral("</") + t
           + QLatin1Char('>');
}

// Empty stays empty, so an absent element does not become a row of zeros. Longer values are not
// cut: with size 14, "191" becomes "00000000000191", while 15 characters come back unchanged.
QString Preenchido(const QString &valor, int tamanho)
{
    return valor.isEmpty() ? valor : valor.rightJustified(tamanho, QLatin1Char('0'));
}

} // namespace

QString TConsCad::GerarXml() const
{
    QString identificador;
    if (!IE.isEmpty())
        identificador = Elemento("IE", IE);
    else if (!CNPJ.isEmpty())
        identificador = Elemento("CNPJ", CNPJ);
    else
        identificador = Elemento("CPF", CPF);
    return QStringLiteral("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"") + EscaparTextoXml(Versao)
           + QStringLiteral("\"><infCons><xServ>CONS-CAD</xServ>") + Elemento("UF", UF) + identificador
           + QStringLiteral("</infCons></ConsCad>");
}

// The collection owns the item. Growth of the vector moves only the owning pointers, so the
// returned address holds until Clear() or destruction.
TInfCadCollectionItem *TInfCadCollection::New()
{
    m_itens.push_back(std::make_unique<TInfCadCollectionItem>());
    return m_itens.back().get();
}

TRetConsCad::TRetConsCad() : m_infCad(std::make_unique<TInfCadCollection>()) {}

TRetConsCad::~TRetConsCad() = default;

bool TRetConsCad::LerXml()
{
    // Values go straight into the members as they are read, so a refusal halfway leaves the
    // earlier ones already replaced.
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        ExigirRaiz(raiz, {QStringLiteral("retConsCad")}, {kNamespaceNFe});
        versao = Atributo(raiz, "versao");
        const TZIDeXmlNode *cons = No(raiz, "infCons");
        if (!cons)
            throw ZAZOdAzududiza(QStringLiteral("resposta sem infCons"));
        // Repeats are refused before any field of the group is taken, since a duplicate would make
        // the value read ambiguous. infCad is left out of the list because it may repeat.
        ExigirUnicos(raiz, {"infCons"});
        ExigirUnicos(cons, {"verAplic", "cStat", "xMotivo", "UF", "CNPJ", "CPF", "IE", "dhCons", "cUF"});
        CNPJ = Preenchido(Texto(cons, "CNPJ"), 14);
        CPF = Preenchido(Texto(cons, "CPF"), 11);
        verAplic = Texto(cons, "verAplic");
        cStat = InteiroObrigatorio(cons, "cStat");
        xMotivo = Texto(cons, "xMotivo");
        UF = Texto(cons, "UF");
        IE = Texto(cons, "IE");
        dhCons = DataHora(cons, "dhCons");
        cUF = Inteiro(cons, "cUF");

        // Dropping the old items lets the same object read again without mixing answers. It comes
        // after the header, so a header that is refused leaves the previous items in place.
        m_infCad->Clear();
        for (const TZIDeXmlNode *cad : Todos(cons, "infCad")) {
            TInfCadCollectionItem *item = m_infCad->New();
            item->IE = Texto(cad, "IE");
            item->CNPJ = Preenchido(Texto(cad, "CNPJ"), 14);
            item->CPF = Preenchido(Texto(cad, "CPF"), 11);
            item->UF = Texto(cad, "UF");
            item->cSit = Inteiro(cad, "cSit");
            item->indCredNFe = Inteiro(cad, "indCredNFe");
            item->indCredCTe = Inteiro(cad, "indCredCTe");
            item->xNome = Texto(cad, "xNome");
            item->xFant = Texto(cad, "xFant");
            item->xRegApur = Texto(cad, "xRegApur");
            item->CNAE = Inteiro(cad, "CNAE");
            item->dIniAtiv = Data(cad, "dIniAtiv");
            item->dUltSit = Data(cad, "dUltSit");
            item->dBaixa = Data(cad, "dBaixa");
            item->IEUnica = Texto(cad, "IEUnica");
            item->IEAtual = Texto(cad, "IEAtual");
            // The address is optional; without it the item keeps empty texts and cMun 0.
            if (const TZIDeXmlNode *ender = No(cad, "ender")) {
                item->xLgr = Texto(ender, "xLgr");
                item->nro = Texto(ender, "nro");
                item->xCpl = Texto(ender, "xCpl");
                item->xBairro = Texto(ender, "xBairro");
                item->cMun = Inteiro(ender, "cMun");
                item->xMun = Texto(ender, "xMun");
                item->CEP = Texto(ender, "CEP");
            }
        }
        return true;
    });
}

// The reader exists from construction on, because RetConsCad() dereferences it without a check.
TCamposConsultaCadastro::TCamposConsultaCadastro() : m_ret(std::make_unique<TRetConsCad>()) {}

TCamposConsultaCadastro::~TCamposConsultaCadastro() = default;

void TCamposConsultaCadastro::LimparCampos(int uf)
{
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhCons = {};
    cUF = uf;
    m_ret = std::make_unique<TRetConsCad>();
}

// Capitals are applied to the copy, so a UF of "mt" is sent as "MT" and also matches the wrapper
// test, while the input field keeps its spelling. The layout version comes from the argument,
// since the versao field belongs to the answer.
QString TCamposConsultaCadastro::GerarPedido(const QString &versaoServico, bool involucroMT) const
{
    TConsCad cons;
    cons.UF = UF.toUpper();
    cons.IE = IE;
    cons.CNPJ = CNPJ;
    cons.CPF = CPF;
    cons.Versao = versaoServico;
    const QString pedido = cons.GerarXml();
    if (involucroMT && cons.UF == QLatin1String("MT"))
        return QStringLiteral("<nfeDadosMsg>") + pedido + QStringLiteral("</nfeDadosMsg>");
    return pedido;
}

// After a failure RetConsCad() already shows the new, possibly half-filled reader, although the
// fields here still hold the earlier answer. UF, IE, CNPJ and CPF of the answer are not copied,
// which keeps the query's inputs intact.
bool TCamposConsultaCadastro::LerResposta(const QString &retWS)
{
    m_ret = std::make_unique<TRetConsCad>();
    m_ret->XmlRetorno = retWS;
    if (!m_ret->LerXml())
        return false;
    versao = m_ret->versao;
    verAplic = m_ret->verAplic;
    cStat = m_ret->cStat;
    xMotivo = m_ret->xMotivo;
    dhCons = m_ret->dhCons;
    cUF = m_ret->cUF;
    return true;
}

QString TCamposConsultaCadastro::MsgLogCadastro() const
{
    using namespace DFeWSApoio;
    // The six placeholders take the six values in order, so both lists must change together. The
    // state shown is derived from the numeric cUF, not from the UF asked for.
    return Formatar(QStringLiteral("Versão Layout: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s \r\nStatus "
                                   "Descrição: %s \r\nUF: %s \r\nConsulta: %s \r\n"),
                    {versao, verAplic, QString::number(cStat), xMotivo, ZIDeDFeUtil::SiglaDoCodigoUF(cUF),
                     DataHoraBR(dhCons)});
}
