/*
 * Holds what the CT-e services share: choosing the address from document, key or emission form,
 * reading the answer of a single send, and applying a protocol to its document. Authorisation goes
 * through ProtocoloCTe in two steps, Tomar to check and store it in the document and Salvar to
 * write the file, and Salvar relies on the status Tomar stored. TWebServices sits on top and runs
 * a whole send, including the receipt query when the send was a batch.
 */
#include "cte/webservices/ZIDeCTeWebServices.h"

#include "cte/component/Conhecimentos.h"
#include "cte/webservices/ZIDeCTeServicosPerifericos.h"
#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeLeituraEstrita.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeituraXml.h"

namespace cte {

using namespace CTeWSApoio;

// ---------------------------------------------------------------- TCTeWebService

void TCTeWebService::DefinirURLPeloDocumento(const TConhecimentos &documentos, TVersaoCTe versaoDF, int &cUF)
{
    // cUF is an output: it ends up with the state used for the lookup. The configured model and
    // state apply when there are no documents; otherwise the first document speaks for the whole
    // list.
    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    TModeloCTe modelo = conf.Geral().ModeloDF();
    cUF = conf.WebServices().UFCodigo();
    if (documentos.Count() > 0) {
        const TCTe &cte = documentos.Items(0)->CTe();
        bool ok = false;
        modelo = StrToModeloCTe(ok, QString::number(cte.ide.mod));
        if (!ok)
            modelo = conf.Geral().ModeloDF();
        // The document type outranks the model number here, so a simplified CT-e or its substitute
        // is sent to the address of moCTeSimp.
        if (cte.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || cte.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl)
            modelo = TModeloCTe::moCTeSimp;
        cUF = cte.ide.cUF;
        // Checked before the address lookup, so a document of another environment does not get as
        // far as an address.
        ExigirAmbienteConfigurado(cte.ide.tpAmb);
    }
    LocalizarURLDoLayout(ModeloCTeToPrefixo(modelo), LocalDeEnvio(cUF), VersaoCTeToDbl(versaoDF));
}

QString TCTeWebService::SiglaUF(int cUF) { return ZIDeDFeUtil::SiglaDoCodigoUF(cUF); }

TModeloCTe TCTeWebService::ModeloDaChave(const QString &chave)
{
    bool ok = false;
    // The model is the 21st and 22nd characters of the key, counted from zero as 20 and 21.
    const TModeloCTe modelo = StrToModeloCTe(ok, chave.mid(20, 2));
    if (!ok)
        throw EZIDeCTeException(QStringLiteral("Modelo da chave ") + chave + QStringLiteral(" não é de CT-e."));
    return modelo;
}

QString TCTeWebService::LocalDeEnvio(int cUF) const
{
    // An emission form with an authoriser of its own overrides the state; an empty answer means
    // that the state's own is used.
    const QString local = TZIDeCTe::AutorizadorDaForma(ConfiguracoesFamilia().Geral().FormaEmissao());
    return local.isEmpty() ? SiglaUF(cUF) : local;
}

QString TCTeWebService::LocalDaChave(const QString &chave)
{
    // Same rule as LocalDeEnvio, but decided by the key itself instead of the current
    // configuration, so it fits documents issued under another form.
    const QString local = TZIDeCTe::AutorizadorDaChave(chave);
    return local.isEmpty() ? SiglaUF(ZIDeDFeUtil::CaracteresChave(chave).left(2).toInt()) : local;
}

// ---------------------------------------------------------------- TCTeStatusServico

void TCTeStatusServico::DefinirURL()
{
    TCTeWebService::DefinirURL();
    ElementoCabecalho = Versao400() ? QString() : QStringLiteral("cteCabecMsg");
}

void TCTeStatusServico::DefinirDadosMsg()
{
    // Both the name given to the request and its last argument depend on this test. VersaoServico
    // must already be known, as it is written into the request.
    const bool v4 = Versao400();
    TConsStatServ cons(VersaoServico, QStringLiteral("xmlns=\"") + Ns() + QLatin1Char('"'),
                       v4 ? QStringLiteral("CTe") : QStringLiteral("Cte"), v4);
    cons.tpAmb = ConfiguracoesFamilia().WebServices().Ambiente();
    cons.cUF = ConfiguracoesFamilia().WebServices().UFCodigo();
    DadosMsg = cons.GerarXml();
}

// ---------------------------------------------------------------- TRetEnvioCTe

bool TRetEnvioCTe::LerXml(const QString &xml)
{
    return LeituraResposta::LerRaiz(xml, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        ExigirRaiz(raiz,
                   {QStringLiteral("retCTe"), QStringLiteral("retCTeOS"), QStringLiteral("retGTVe"),
                    QStringLiteral("retCTeSimp"), QStringLiteral("retEnviOS"), QStringLiteral("retConsReciCTe"),
                    QStringLiteral("retConsSitCTe")},
                   {kNamespaceCTe}, true);
        // These fields decide the outcome, so a repeated one must not leave open which value
        // counts.
        ExigirUnicos(raiz, {"tpAmb", "verAplic", "cUF", "cStat", "xMotivo", "protCTe"});
        LerCabecalho(raiz, TRegrasCabecalho::Estritas());
        // An answer without a protocol is still a valid reading. prot then keeps what it had, so
        // each answer needs a new object, as TCTeRecepcao::Limpar provides.
        const TZIDeXmlNode *protCTe = No(raiz, "protCTe");
        if (!protCTe || !No(protCTe, "infProt"))
            return true;
        // The protocol's text is kept beside its fields because Tomar needs it to build the
        // processed document.
        prot.xml = QString::fromUtf8(protCTe->ObterXmlExternoAutonomo());
        // Read as the situation answer reads the same group (these roots are one of its forms).
        static constexpr TRegrasProtocolo kRegras{true, TRegrasProtocolo::Fuso::Sempre,
                                                  TRegrasProtocolo::Mensagem::FiscoAoLado};
        LerGrupoProtocolo(protCTe, QStringLiteral("chCTe"), kRegras, prot);
        return true;
    });
}

// ---------------------------------------------------------------- protocol of a document

void ProtocoloCTe::Tomar(TZIDeCTe &componente, Conhecimento &doc, const Dados &p, const QString &versaoServico)
{
    // The protocol number and the digest are checked before anything is copied, so a protocol that
    // fails leaves the document as it was. The number is required only for a processed status,
    // while the digest check is called for refusals too.
    TConfiguracoesCTe &conf = componente.Configuracoes();
    if (TZIDeCTe::CStatProcessado(p.cStat))
        DFeWSApoio::ExigirNumeroProtocolo<EZIDeCTeException>(p.nProt, doc.NumID());
    DFeWSApoio::ConferirDigest<EZIDeCTeException>(conf.Geral().ValidarDigest(), p.digVal,
                                                  doc.CTe().signature.DigestValue, doc.NumID());
    TProcCTe &prot = doc.CTe().procCTe;
    DFeWSApoio::CopiarProtocolo(prot, prot.chCTe, p);
    // A refusal is recorded in the document, but no processed XML is built from it.
    if (!TZIDeCTe::CStatProcessado(p.cStat))
        return;
    static constexpr DFeWSApoio::TMontagemProcessado<TProcCTe> kProcCTe{
        &TProcCTe::XMLDocumento, &TProcCTe::XMLProtocolo, &TProcCTe::GerarXML, true,
        "Não foi possível montar o documento processado do CT-e "};
    DFeWSApoio::TornarProcessado<EZIDeCTeException>(doc, kProcCTe, p.xml, versaoServico);
}

void ProtocoloCTe::Salvar(TZIDeCTe &componente, Conhecimento &doc)
{
    // Reads the status that Tomar copied into the document, so calling this first would test an
    // older one.
    if (!TZIDeCTe::CStatProcessado(doc.CTe().procCTe.cStat))
        return;
    TConfiguracoesCTe &conf = componente.Configuracoes();
    // The flag needs Salvar on. If SalvarApenasCTeProcessados is on as well, the document must
    // also be processed; with that option off, Salvar is enough.
    DFeWSApoio::GravarProcessado(componente, doc,
                                 conf.Arquivos().Salvar()
                                     && (!conf.Arquivos().SalvarApenasCTeProcessados() || doc.Processado()));
}

void ProtocoloCTe::Aplicar(TZIDeCTe &componente, Conhecimento &doc, const Dados &p, const QString &versaoServico)
{
    Tomar(componente, doc, p, versaoServico);
    Salvar(componente, doc);
}

// ---------------------------------------------------------------- the generic send

QString TServicosCTe::VersaoDoEnvio(const QString &xml)
{
    // Takes the first versao attribute in the text, in single or double quotes; versao = '4.00'
    // gives 4.00. The version attribute of an XML declaration does not match, and text without
    // versao gives an empty result.
    static const QRegularExpression versao(QStringLiteral("\\sversao\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = versao.match(xml);
    return m.hasMatch() ? m.captured(1) : QString();
}

// ---------------------------------------------------------------- TWebServices

TWebServices::TWebServices(TZIDeCTe *owner)
    : TZIDeWebServicesFamilia(owner)
{
}

TWebServices::~TWebServices() = default;

bool TWebServices::EnviarLote(const QString &lote, bool sincrono)
{
    NovoEnvio(lote).Sincrono = sincrono;
    if (!ExecutarOuLevantar(*m_recepcao))
        return false;
    // The flag is read from the service and not from the parameter, since the send may have
    // changed it. Asked for a batch under 4.00, the service switches Sincrono on and no receipt is
    // queried.
    if (m_recepcao->Sincrono)
        return true;
    return ConsultarRecibo();
}

// Ends with the send itself: the answer already carries the result, so there is no receipt to
// query.
bool TWebServices::EnviarLoteOS(const QString &lote) { return ExecutarOuLevantar(NovoEnvio(lote)); }

} // namespace cte
