#pragma once

// The manifests loaded in one MDF-e component. Each holds its model, its XML writer
// and reader, and the texts of the manifest as generated, signed and stored. The
// order of work is generate, sign, validate, send, save; from the writer to the wire
// the manifest stays one XML document in memory.

#include "dfe/ZIDeDocumentoFiscal.h"
#include "dfe/ZIDeListaDocumentos.h"
#include "mdfe/model/MDFeClasses.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace mdfe {

class TMDFeXmlReader;
class TMDFeXmlWriter;
class TManifestos;
class TZIDeMDFe;

class EZIDeMDFeException;

// What the document template needs to know of an MDF-e (see ZIDeDocumentoFiscal.h).
struct TFamiliaMDFe : TZIDeDescricaoDocumento<TMDFe, TMDFeXmlWriter, TMDFeXmlReader, TZIDeMDFe, TManifestos,
                                               EZIDeMDFeException, &TMDFe::infMDFe, &TMDFe::signature,
                                               &decltype(TMDFe::ide)::nMDF> {
    static QString Elemento(const TMDFe &) { return QStringLiteral("MDFe"); }
    static inline const QString kInf = QStringLiteral("infMDFe");
    static const QString &Namespace();
    static inline const QString kSufixo = QStringLiteral("-mdfe.xml");
    static inline const QString kSigla = QStringLiteral("MDF-e");
    static constexpr bool kNomeParaUmSo = true;
    static inline const QString kFalhaDados = QStringLiteral("Falha na validação dos dados do Manifesto: ");
    static inline const QString kFalhaModal = QStringLiteral("Falha na validação do Modal do Manifesto: ");
    template <class Conf>
    static bool SalvarAoAssinar(Conf &conf)
    {
        return conf.Arquivos().Salvar() && !conf.Arquivos().SalvarApenasMDFeProcessados();
    }
};

} // namespace mdfe

// Instantiated once, where the writer and reader are complete (the .cpp).
extern template class TZIDeDocumentoFiscal<mdfe::TFamiliaMDFe>;

namespace mdfe {

class TManifesto : public TZIDeDocumentoFiscal<TFamiliaMDFe>
{
public:
    // A new manifest preset from the component's settings (model 58, version,
    // environment, emission form, "ZIDeMDFe" as the issuing program).
    explicit TManifesto(TManifestos &lista);
    ~TManifesto() override;

    TMDFe &MDFe() const { return *m_modelo; }

    // The manifest folder of the settings.
    QString CalcularPathArquivo() const override;

    int cStat() const { return m_modelo->procMDFe.cStat; }
    QString Msg() const { return m_modelo->procMDFe.xMotivo; }
    bool Confirmado() const;
    bool Processado() const;
    // The DAMDFE of this manifest through the component's print component;
    // "Componente DAMDFE não associado." without one.
    void Imprimir();

private:
    void fixarChave() override;
    // The QR code (it needs only the key).
    void preencherSuplemento() override;
    // The modal against its own schema.
    bool validarModal(TZIDeXmlNode *documento, QString &msg) override;
    QString arquivoSchema() const override;
};

class TManifestos : public TZIDeListaDocumentos<TManifesto, TManifestos, TZIDeMDFe>
{
public:
    // Raises EZIDeMDFeException without a component.
    explicit TManifestos(TZIDeMDFe *componente);

    void GerarMDFe() { GerarTodos(); }

    // LoadFromFile, LoadFromStream and LoadFromString (every MDF-e of the text) are
    // the list's.
};

} // namespace mdfe
