/*
 * Fills in the parts of the MDF-e that the generic fiscal document leaves to its family: the
 * presets of a new manifest, its access key and QR code, the schemas to validate against and the
 * folder to save in. The document template calls these overrides as it works, and they read and
 * write the one shared model. The key has to be set before the QR code, which is built from it.
 * Settings, schema files, validation and printing are reached through the owning component.
 */
#include "mdfe/component/Manifestos.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeXmlReader.h"
#include "dfe/ZIDeVinculo.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/xml/MDFeXmlReader.h"
#include "mdfe/xml/MDFeXmlWriter.h"
#include "platform/core/LeituraLimitada.h"

#include <QFileInfo>

// Pairs with the extern template declaration in the header; without this line the template's
// members would have no definition to link to.
template class TZIDeDocumentoFiscal<mdfe::TFamiliaMDFe>;

namespace mdfe {

namespace {

const QString &kNamespaceMDFe = LeituraResposta::kNamespaceMDFe;

} // namespace

// ---------------------------------------------------------------- TFamiliaMDFe


const QString &TFamiliaMDFe::Namespace() { return kNamespaceMDFe; }

// ---------------------------------------------------------------- TManifesto

TManifesto::TManifesto(TManifestos &lista)
    : TZIDeDocumentoFiscal(lista)
{
    TConfiguracoesMDFe &conf = componente().Configuracoes();
    TMDFe &m = *m_modelo;
    m.ide.verProc = QStringLiteral("ZIDeMDFe");
    m.ide.mod = QStringLiteral("58");
    // Kept as a number in the model, this version later picks the schema files in arquivoSchema
    // and validarModal.
    m.infMDFe.versao = VersaoMDFeParaDbl(conf.Geral().VersaoDF());
    m.ide.tpAmb = conf.WebServices().Ambiente();
    m.ide.tpEmis = conf.Geral().FormaEmissao();
}

// Defined here because the header only forward-declares the writer and reader types.
TManifesto::~TManifesto() = default;

// Derives the access key from the model's fields, so state, date, issuer, series, number, emission
// form and model must be filled in first. A `mod` that is not a number leaves Id and cMDF as they
// were.
void TManifesto::fixarChave()
{
    TMDFe &m = *m_modelo;
    bool ok = false;
    const int modelo = m.ide.mod.trimmed().toInt(&ok);
    if (!ok)
        return; // the writer says why
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(m.ide.cUF, m.ide.dhEmi, m.emit.CNPJCPF, m.ide.serie,
                                                        m.ide.nMDF, TpEmisParaStr(m.ide.tpEmis).toInt(), m.ide.cMDF,
                                                        modelo);
    m.infMDFe.Id = QStringLiteral("MDFe") + chave;
    // In the 44-digit key, state (2), year and month (4), issuer (14), model (2), series (3),
    // number (9) and emission form (1) take up 35 digits, so the 8-digit code starts at index 35.
    // Reading it back keeps the field equal to what the key holds; "00001234" becomes 1234.
    m.ide.cMDF = chave.mid(35, 8).toInt();
}

void TManifesto::preencherSuplemento() { m_modelo->infMDFeSupl.qrCodMDFe = componente().GerarURLQRCode(*m_modelo); }

bool TManifesto::validarModal(TZIDeXmlNode *no, QString &msg)
{
    // The modal element as a document of its own, in the MDF-e namespace.
    const TZIDeXmlNode *infModal = LeituraXml::ElementoNoNamespace(no, QStringLiteral("infModal"), kNamespaceMDFe);
    const TZIDeXmlNode *modal = nullptr;
    TSchemaMDFe schema = TSchemaMDFe::schErro;
    if (infModal)
        for (TZIDeXmlNode *f : infModal->Filhos()) {
            // A small text around the element's name lets the component's own lookup decide: a
            // child named rodo gives <infModal><rodo></infModal> and so the road schema.
            const TSchemaMDFe s = TZIDeMDFe::IdentificarSchemaModal(QStringLiteral("<infModal><") + f->ObterNomeLocal()
                                                                    + QStringLiteral("></infModal>"));
            // The namespace is checked as well, so an element of another namespace that happens to
            // be called rodo is passed over.
            if (s != TSchemaMDFe::schErro && LeituraXml::NamespaceDoElemento(f) == kNamespaceMDFe) {
                modal = f;
                schema = s;
                break;
            }
        }
    const QByteArray trecho = modal ? modal->ObterXmlExternoAutonomo() : QByteArray();
    if (trecho.isEmpty())
        msg = QStringLiteral("infModal não encontrada no XML");
    // With no modal found, validation is not attempted and msg keeps the text set above.
    return !trecho.isEmpty()
           && componente().SSL().Validar(trecho, componente().NomeArqSchemaModal(schema, m_modelo->infMDFe.versao), msg);
}

QString TManifesto::arquivoSchema() const
{
    return componente().NomeArqSchema(TLayOutMDFe::LayMDFeRecepcao, m_modelo->infMDFe.versao);
}

QString TManifesto::CalcularPathArquivo() const
{
    TConfiguracoesMDFe &conf = componente().Configuracoes();
    // The setting decides which date is given to the folder lookup: the manifest's emission date
    // or the current moment. With the latter, the result can differ from one call to the next.
    const QDateTime data = conf.Arquivos().EmissaoPathMDFe() ? m_modelo->ide.dhEmi : QDateTime::currentDateTime();
    return ListaDocumentos::ComBarra(conf.Arquivos().GetPathMDFe(data, m_modelo->emit.CNPJCPF, m_modelo->emit.IE));
}

// Accepts codes 100 and 150 only; Processado also takes 110, 301 and 302, so a manifest can be
// processed without being confirmed.
bool TManifesto::Confirmado() const { return TZIDeMDFe::EhCStatAutorizado(cStat()); }
bool TManifesto::Processado() const { return TZIDeMDFe::EhCStatProcessado(cStat()); }

void TManifesto::Imprimir()
{
    Associado<EZIDeMDFeException>(componente().DAMDFE(), QStringLiteral("DAMDFE")).ImprimirDAMDFe(m_modelo.get());
}

// ---------------------------------------------------------------- TManifestos

TManifestos::TManifestos(TZIDeMDFe *componente)
    : TZIDeListaDocumentos(componente, QStringLiteral("TZIDeMDFe"))
{
}

} // namespace mdfe
