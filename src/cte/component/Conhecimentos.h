#pragma once

// The documents loaded in one CT-e component. Each holds its model, its XML writer
// and reader, and the texts of the document as generated, signed and stored. The
// order of work is generate, sign, validate, send, save.

#include "cte/model/CTeClasses.h"
#include "dfe/ZIDeListaDocumentos.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace cte {

class TCTeXmlReader;
class TCTeXmlWriter;
class TConhecimentos;
class TZIDeCTe;

class Conhecimento : public TZIDeTextosDocumento
{
public:
    // A new document preset from the component's settings (model, version,
    // environment, emission form, "ZIDeCTe" as the issuing program).
    explicit Conhecimento(TConhecimentos &lista);
    ~Conhecimento();
    Conhecimento(const Conhecimento &) = delete;
    Conhecimento &operator=(const Conhecimento &) = delete;

    TCTe &CTe() const { return *m_cte; }

    // Builds the XML from the model with the configured writer options.
    QString GerarXML();
    // Checks the certificate against the issuer, fills the QR code (it needs only the
    // key), writes the document once and signs it where it stands; the signature's
    // values go back to the model. Saved unless only processed documents are.
    void Assinar();
    // Checks the signed (or else the generated) XML: the modal against its own schema
    // where the document has to carry one, then the document against its schema.
    // Raises EZIDeCTeException with the number, the alerts and (when asked) the reason.
    void Validar();
    // Reads the text into the model and keeps it as the document's XML.
    bool LerXML(const QString &xml);
    bool GravarXML(const QString &nomeArquivo = QString(), const QString &pasta = QString());
    // The DACTE of this document through the component's print component; without
    // one raises "Componente DACTE não associado.".
    void Imprimir();

    // "<key>-cte.xml" for every model; raises without a key.
    QString CalcularNomeArquivo() const;
    QString CalcularPathArquivo() const;
    // A file name holding a folder keeps it; otherwise the folder given, or the
    // document folder of the settings.
    QString CalcularNomeArquivoCompleto(const QString &nomeArquivo = QString(), const QString &pasta = QString()) const;

    // The signed XML; a document not signed yet is signed first.
    QString XMLAssinado();
    QString NomeArqPDF() const { return m_nomeArqPDF; }
    void setNomeArqPDF(const QString &v) { m_nomeArqPDF = v; }

    // The digits of the infCte Id (the 44-digit access key).
    QString NumID() const;
    int cStat() const { return m_cte->procCTe.cStat; }
    QString Msg() const { return m_cte->procCTe.xMotivo; }
    bool Confirmado() const;
    bool Processado() const;

private:
    TZIDeCTe &componente() const;
    // Runs the writer with the configured options; the document stays in the writer.
    void gerarDocumento();
    // Computes the access key into the model as the writer will (a drawn code is kept).
    void fixarChave();

    TConhecimentos &m_lista;
    std::unique_ptr<TCTe> m_cte;
    std::unique_ptr<TCTeXmlWriter> m_writer;
    std::unique_ptr<TCTeXmlReader> m_reader;
    QString m_nomeArqPDF;
};

class TConhecimentos : public TZIDeListaDocumentos<Conhecimento, TConhecimentos, TZIDeCTe>
{
public:
    explicit TConhecimentos(TZIDeCTe *componente);
    TConhecimentos(const TConhecimentos &) = delete;
    TConhecimentos &operator=(const TConhecimentos &) = delete;

    void GerarCTe();
    // Each document under its own name in the folder given (or the document folder). A
    // file name is taken for a single document only: with several, nothing is written
    // and EZIDeCTeException says why. An empty list gives true.
    bool GravarXML(const QString &caminho = QString());
    // Every loaded document through the component's print component, as one job or
    // one PDF file each; without one raises "Componente DACTE não associado.".
    void Imprimir();
    void ImprimirPDF();

    bool LoadFromFile(const QString &arquivo, bool gerarCTe = false);
    bool LoadFromStream(QIODevice &stream, bool gerarCTe = false);
    // Every CT-e, CT-e OS, GTV-e or simplified CT-e of the text, bare or processed,
    // in order. True when the list holds at least one document.
    bool LoadFromString(const QString &texto, bool gerarCTe = false);
};

} // namespace cte
