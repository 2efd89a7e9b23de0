#include "mdfe/component/Manifestos.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeXmlReader.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/xml/MDFeXmlReader.h"
#include "mdfe/xml/MDFeXmlWriter.h"
#include "platform/core/LeituraLimitada.h"

#include <QFileInfo>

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
    m.infMDFe.versao = VersaoMDFeParaDbl(conf.Geral().VersaoDF());
    m.ide.tpAmb = conf.WebServices().Ambiente();
    m.ide.tpEmis = conf.Geral().FormaEmissao();
}

TManifesto::~TManifesto() = default;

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
            const TSchemaMDFe s = TZIDeMDFe::IdentificarSchemaModal(QStringLiteral("<infModal><") + f->ObterNomeLocal()
                                                                    + QStringLiteral("></infModal>"));
            if (s != TSchemaMDFe::schErro && LeituraXml::NamespaceDoElemento(f) == kNamespaceMDFe) {
                modal = f;
                schema = s;
                break;
            }
        }
    const QByteArray trecho = modal ? modal->ObterXmlExternoAutonomo() : QByteArray();
    if (trecho.isEmpty())
        msg = QStringLiteral("infModal não encontrada no XML");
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
    const QDateTime data = conf.Arquivos().EmissaoPathMDFe() ? m_modelo->ide.dhEmi : QDateTime::currentDateTime();
    return ListaDocumentos::ComBarra(conf.Arquivos().GetPathMDFe(data, m_modelo->emit.CNPJCPF, m_modelo->emit.IE));
}

bool TManifesto::Confirmado() const { return TZIDeMDFe::EhCStatAutorizado(cStat()); }
bool TManifesto::Processado() const { return TZIDeMDFe::EhCStatProcessado(cStat()); }

void TManifesto::Imprimir()
{
    TImpressaoMDFe *damdfe = componente().DAMDFE();
    if (!damdfe)
        throw EZIDeMDFeException(QStringLiteral("Componente DAMDFE não associado."));
    damdfe->ImprimirDAMDFe(m_modelo.get());
}

// ---------------------------------------------------------------- TManifestos

TManifestos::TManifestos(TZIDeMDFe *componente)
    : TZIDeListaDocumentos(componente)
{
    if (!componente)
        throw EZIDeMDFeException(QStringLiteral("AOwner deve ser do tipo TZIDeMDFe"));
}

void TManifestos::GerarMDFe()
{
    ParaCada([](TManifesto &m) { m.GerarXML(); });
}

bool TManifestos::GravarXML(const QString &caminho)
{
    return GravarTodos<EZIDeMDFeException>(
        caminho, [](TManifesto &m, const QString &nome, const QString &pasta) { return m.GravarXML(nome, pasta); },
        true, QStringLiteral("MDF-e"));
}

bool TManifestos::LoadFromFile(const QString &arquivo, bool gerarMDFe)
{
    const int antes = Count();
    const bool ok = LoadFromString(LerArquivoXml(arquivo), gerarMDFe);
    DarNomeArquivo(antes, arquivo);
    return ok;
}

bool TManifestos::LoadFromStream(QIODevice &stream, bool gerarMDFe)
{
    stream.seek(0);
    return LoadFromString(TextoXmlRecebido(LeituraLimitada::LerAte(stream, TamanhoMaximoXml + 1)), gerarMDFe);
}

bool TManifestos::LoadFromString(const QString &texto, bool gerarMDFe)
{
    return CarregarElementos(
        texto, QStringLiteral("MDF-e"), gerarMDFe, [](TManifesto &m, const QString &xml) { m.LerXML(xml); },
        [](TManifesto &m) { m.GerarXML(); });
}

} // namespace mdfe
