#pragma once

// The manifests loaded in one MDF-e component. Each holds its model, its XML writer
// and reader, and the texts of the manifest as generated, signed and stored. The
// order of work is generate, sign, validate, send, save; from the writer to the wire
// the manifest stays one XML document in memory.

#include "mdfe/model/MDFeClasses.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

namespace mdfe {

class TMDFeXmlReader;
class TMDFeXmlWriter;
class TManifestos;
class TZIDeMDFe;

class TManifesto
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

    QString XMLOriginal() const { return m_xmlOriginal; }
    // Stores the text as the manifest's XML; the signed text follows when it carries a signature.
    void SetXMLOriginal(const QString &xml);
    // The signed XML; a manifest not signed yet is signed first.
    QString XMLAssinado();
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    QString NomeArq() const { return m_nomeArq; }
    void setNomeArq(const QString &v) { m_nomeArq = v; }

    // The digits of the infMDFe Id (the 44-digit access key).
    QString NumID() const;
    int cStat() const { return m_mdfe->procMDFe.cStat; }
    QString Msg() const { return m_mdfe->procMDFe.xMotivo; }
    bool Confirmado() const;
    bool Processado() const;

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
    QString m_xmlOriginal, m_xmlAssinado, m_alertas, m_erroValidacao, m_erroValidacaoCompleto, m_nomeArq;
    // XMLOriginal is the writer's document as the in-memory signer left it.
    bool m_documentoAtual = false;
};

class TManifestos
{
public:
    // Raises EZIDeMDFeException without a component.
    explicit TManifestos(TZIDeMDFe *componente);
    TManifestos(const TManifestos &) = delete;
    TManifestos &operator=(const TManifestos &) = delete;

    TZIDeMDFe &Componente() const { return *m_componente; }

    TManifesto *Add();
    TManifesto *Items(int indice) const;
    TManifesto *operator[](int indice) const { return Items(indice); }
    int Count() const { return int(m_itens.size()); }
    void Clear() { m_itens.clear(); }

    void GerarMDFe();
    // Every manifest in order; the first failure stops (earlier ones stay signed).
    void Assinar();
    void Validar();
    // Each manifest under its own name in the folder given (or the manifest folder). A
    // file name is taken for a single manifest only: with several, nothing is written
    // and EZIDeMDFeException says why. An empty list gives true.
    bool GravarXML(const QString &caminho = QString());

    bool LoadFromFile(const QString &arquivo, bool gerarMDFe = false);
    bool LoadFromStream(QIODevice &stream, bool gerarMDFe = false);
    // Every MDF-e of the text, bare or processed, in order. True when the list holds
    // at least one manifest.
    bool LoadFromString(const QString &texto, bool gerarMDFe = false);

private:
    TZIDeMDFe *m_componente;
    std::vector<std::unique_ptr<TManifesto>> m_itens;
};

} // namespace mdfe
