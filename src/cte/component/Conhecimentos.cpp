/*
 * Supplies what is particular to a CT-e in the generic document and list templates: presets for a
 * new model, the access key, the QR code, the schema choice and the separate check of the modal.
 * Settings, printing and schema validation are reached through the owning component. ide.mod and
 * ide.tpCTe decide the root element, through it the schema file, and whether a modal must be
 * present. The key has to be fixed before the QR code, which is built from infCte.Id.
 */
#include "cte/component/Conhecimentos.h"

#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTEClass.h"
#include "cte/xml/CTeXmlReader.h"
#include "cte/xml/CTeXmlWriter.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/ZIDeVinculo.h"
#include "platform/core/LeituraLimitada.h"

#include <QFile>
#include <QFileInfo>

template class TZIDeDocumentoFiscal<cte::TFamiliaCTe>;

namespace cte {

namespace {

const QString kNamespaceCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");

} // namespace

// ---------------------------------------------------------------- TFamiliaCTe


QString TFamiliaCTe::Elemento(const TCTe &cte)
{
    // The type is tested before the model because a simplified CT-e is told apart by tpCTe alone:
    // with mod 57 the switch below would name it CTe.
    if (cte.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || cte.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl)
        return QStringLiteral("CTeSimp");
    switch (cte.ide.mod) {
    case 64: return QStringLiteral("GTVe");
    case 67: return QStringLiteral("CTeOS");
    default: return QStringLiteral("CTe");
    }
}

const QString &TFamiliaCTe::Namespace() { return kNamespaceCTe; }

// ---------------------------------------------------------------- Conhecimento

Conhecimento::Conhecimento(TConhecimentos &lista)
    : TZIDeDocumentoFiscal(lista)
{
    TConfiguracoesCTe &conf = componente().Configuracoes();
    TCTe &c = *m_modelo;
    c.ide.tpCTe = TpcteTipoCTe::tcNormal;
    c.ide.verProc = QStringLiteral("ZIDeCTe");
    c.ide.indGlobalizado = TIndicador::tiNao;
    c.infCTeNorm.infCteSub.indAlteraToma = TIndicador::tiNao;
    c.ide.mod = conf.Geral().ModeloDFCodigo();
    c.infCte.versao = VersaoCTeToDbl(conf.Geral().VersaoDF());
    c.ide.tpAmb = conf.WebServices().Ambiente();
    c.ide.tpEmis = conf.Geral().FormaEmissao();
    // Without a linked print component tpImp keeps the model's own initial value.
    if (componente().DACTE())
        c.ide.tpImp = componente().DACTE()->TipoDACTE;
}

Conhecimento::~Conhecimento() = default;

void Conhecimento::Imprimir()
{
    Associado<EZIDeCTeException>(componente().DACTE(), QStringLiteral("DACTE")).ImprimirDACTE(m_modelo.get());
}

void Conhecimento::fixarChave()
{
    TCTe &c = *m_modelo;
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(c.ide.cUF, c.ide.dhEmi, c.emit.CNPJCPF, c.ide.serie, c.ide.nCT,
                                                        TpEmisParaStr(c.ide.tpEmis).toInt(), c.ide.cCT, c.ide.mod);
    c.infCte.Id = QStringLiteral("CTe") + chave;
    // The code is read back from the finished key so that cCT and Id agree. In the 44-digit key 35
    // digits come before it (2 state, 4 year and month, 14 issuer, 2 model, 3 series, 9 number, 1
    // emission form), so mid(35, 8) takes the code and leaves the check digit.
    c.ide.cCT = chave.mid(35, 8).toInt();
}

void Conhecimento::preencherSuplemento() { m_modelo->infCTeSupl.qrCodCTe = componente().ObterURLQRCode(*m_modelo); }

bool Conhecimento::validarModal(TZIDeXmlNode *no, QString &msg)
{
    const TCTe &c = *m_modelo;
    const bool tipoComModal = c.ide.tpCTe == TpcteTipoCTe::tcNormal || c.ide.tpCTe == TpcteTipoCTe::tcSubstituto
                              || c.ide.tpCTe == TpcteTipoCTe::tcCTeSimp
                              || c.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl;
    const bool modeloComModal = c.ide.mod == 57
                                || (c.ide.mod == 67 && c.ide.modal == TModal::mdRodoviario
                                    && c.ide.tpServ != TpcteTipoServico::tsTranspValores);
    // A type or model that needs no modal passes without a look at the XML. Model 67 with a road
    // modal is checked, for example, but not when the service is tsTranspValores.
    if (!tipoComModal || !modeloComModal)
        return true;
    // The modal element as a document of its own, in the CT-e namespace.
    const TZIDeXmlNode *infModal =
        LeituraXml::ElementoNoNamespace(no, QStringLiteral("infModal"), kNamespaceCTe);
    const TZIDeXmlNode *modal = nullptr;
    if (infModal)
        for (const TZIDeXmlNode *f : infModal->Filhos())
            if (LeituraXml::NamespaceDoElemento(f) == kNamespaceCTe) {
                modal = f;
                break;
            }
    QByteArray trecho;
    TSchemaCTe schema = TSchemaCTe::schErro;
    if (modal) {
        trecho = modal->ObterXmlExternoAutonomo();
        // The schema is looked up by the element's local name alone, so a namespace prefix in the
        // document makes no difference.
        schema = TZIDeCTe::IdentificarSchemaModal(QStringLiteral("<infModal><") + modal->ObterNomeLocal()
                                                  + QStringLiteral("></infModal>"));
    }
    const QString arquivo = componente().GerarNomeArqSchemaModal(schema, c.infCte.versao);
    if (trecho.isEmpty())
        msg = QStringLiteral("infModal não encontrada no XML");
    // A missing modal fails with the message above and never reaches the validator, since the
    // empty text ends the condition.
    return !trecho.isEmpty() && componente().SSL().Validar(trecho, arquivo, msg);
}

QString Conhecimento::arquivoSchema() const
{
    TLayOutCTe layout = TLayOutCTe::LayCTeRecepcao;
    // The layout follows the root element and not ide.mod, so the schema fits the element that is
    // written: tcCTeSimp with mod 57 gives CTeSimp and LayCTeRecepcaoSimp.
    const QString elemento = TFamiliaCTe::Elemento(*m_modelo);
    if (elemento == QLatin1String("GTVe"))
        layout = TLayOutCTe::LayCTeRecepcaoGTVe;
    else if (elemento == QLatin1String("CTeOS"))
        layout = TLayOutCTe::LayCTeRecepcaoOS;
    else if (elemento == QLatin1String("CTeSimp"))
        layout = TLayOutCTe::LayCTeRecepcaoSimp;
    return componente().GerarNomeArqSchema(layout, m_modelo->infCte.versao);
}

QString Conhecimento::CalcularPathArquivo() const
{
    TConfiguracoesCTe &conf = componente().Configuracoes();
    // With the setting off the current time is used, so the folder can depend on when the call is
    // made.
    const QDateTime data = conf.Arquivos().EmissaoPathCTe() ? m_modelo->ide.dhEmi : QDateTime::currentDateTime();
    return ListaDocumentos::ComBarra(conf.Arquivos().ObterPathCTe(data, m_modelo->emit.CNPJCPF, m_modelo->emit.IE, 0));
}

bool Conhecimento::Confirmado() const { return TZIDeCTe::CStatConfirmado(cStat()); }
bool Conhecimento::Processado() const { return TZIDeCTe::CStatProcessado(cStat()); }

// ---------------------------------------------------------------- TConhecimentos

TConhecimentos::TConhecimentos(TZIDeCTe *componente)
    : TZIDeListaDocumentos(componente, QStringLiteral("TZIDeCTe"))
{
}

void TConhecimentos::Imprimir()
{
    Associado<EZIDeCTeException>(Componente().DACTE(), QStringLiteral("DACTE")).ImprimirDACTE(nullptr);
}

void TConhecimentos::ImprimirPDF()
{
    // The cast gives the null a document type, which settles the overload; as in Imprimir, null
    // stands for the whole list.
    Associado<EZIDeCTeException>(Componente().DACTE(), QStringLiteral("DACTE"))
        .ImprimirDACTEPDF(static_cast<TCTe *>(nullptr));
}

} // namespace cte
