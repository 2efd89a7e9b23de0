#pragma once

// The manifests loaded in one MDF-e component. Each holds its model, its XML writer
// and reader, and the texts of the manifest as generated, signed and stored. The
// order of work is generate, sign, validate, send, save; from the writer to the wire
// the manifest stays one XML document in memory.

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

class TManifesto : public TZIDeTextosDocumento
{
public:
    // A new manifest preset from the component's settings (model 58, version,
    // environment, emission form, "ZIDeMDFe" as the issuing program).
    explicit TManifesto(TManifestos &lista);
    ~TManifesto();
    TManifesto(const TManifesto &) = delete;
    TManifesto &operator=(const TManifesto &) = delete;

    TMDFe &MDFe() const { return *m_mdfe; }

    // Builds the XML from the model with the configured writer options.
    QString GerarXML();
    // Checks the certificate against the issuer, fills the QR code (it needs only the
    // key), writes the manifest once and signs it where it stands; the signature's
    // values go back to the model. Saved unless only processed manifests are.
    void Assinar();
    // Checks the signed (or else the generated) XML: the modal against its own schema,
    // then the manifest against mdfe's. Raises EZIDeMDFeException with the number, the
    // alerts and (when asked) the reason; ErroValidacao and ErroValidacaoCompleto keep them.
    void Validar();
    // Reads the text into the model and keeps it as the manifest's XML.
    bool LerXML(const QString &xml);
    bool GravarXML(const QString &nomeArquivo = QString(), const QString &pasta = QString());

    // "<key>-mdfe.xml"; raises without a key.
    QString CalcularNomeArquivo() const;
    QString CalcularPathArquivo() const;
    // A file name holding a folder keeps it; otherwise the folder given, or the
    // manifest folder of the settings.
    QString CalcularNomeArquivoCompleto(const QString &nomeArquivo = QString(), const QString &pasta = QString()) const;

    // The signed XML; a manifest not signed yet is signed first.
    QString XMLAssinado();

    // The digits of the infMDFe Id (the 44-digit access key).
    QString NumID() const;
    int cStat() const { return m_mdfe->procMDFe.cStat; }
    QString Msg() const { return m_mdfe->procMDFe.xMotivo; }
    bool Confirmado() const;
    bool Processado() const;
    // The DAMDFE of this manifest through the component's print component;
    // "Componente DAMDFE não associado." without one.
    void Imprimir();

private:
    TZIDeMDFe &componente() const;
    // Runs the writer with the configured options; the manifest stays in the writer.
    void gerarDocumento();
    // Computes the access key into the model as the writer will (a drawn code is kept).
    void fixarChave();

    TManifestos &m_lista;
    std::unique_ptr<TMDFe> m_mdfe;
    std::unique_ptr<TMDFeXmlWriter> m_writer;
    std::unique_ptr<TMDFeXmlReader> m_reader;
};

class TManifestos : public TZIDeListaDocumentos<TManifesto, TManifestos, TZIDeMDFe>
{
public:
    // Raises EZIDeMDFeException without a component.
    explicit TManifestos(TZIDeMDFe *componente);
    TManifestos(const TManifestos &) = delete;
    TManifestos &operator=(const TManifestos &) = delete;

    void GerarMDFe();
    // Each manifest under its own name in the folder given (or the manifest folder). A
    // file name is taken for a single manifest only: with several, nothing is written
    // and EZIDeMDFeException says why. An empty list gives true.
    bool GravarXML(const QString &caminho = QString());

    bool LoadFromFile(const QString &arquivo, bool gerarMDFe = false);
    bool LoadFromStream(QIODevice &stream, bool gerarMDFe = false);
    // Every MDF-e of the text, bare or processed, in order. True when the list holds
    // at least one manifest.
    bool LoadFromString(const QString &texto, bool gerarMDFe = false);
};

} // namespace mdfe
