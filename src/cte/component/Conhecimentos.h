#pragma once

// The documents loaded in one CT-e component. Each holds its model, its XML writer
// and reader, and the texts of the document as generated, signed and stored. The
// order of work is generate, sign, validate, send, save.

#include "cte/model/CTeClasses.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

namespace cte {

class TCTeXmlReader;
class TCTeXmlWriter;
class TConhecimentos;
class TZIDeCTe;

class Conhecimento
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

    QString XMLOriginal() const { return m_xmlOriginal; }
    // Stores the text as the document's XML; the signed text follows when it carries a signature.
    void SetXMLOriginal(const QString &xml);
    // The signed XML; a document not signed yet is signed first.
    QString XMLAssinado();
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    QString NomeArq() const { return m_nomeArq; }
    void setNomeArq(const QString &v) { m_nomeArq = v; }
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
    QString m_xmlOriginal, m_xmlAssinado, m_alertas, m_erroValidacao, m_erroValidacaoCompleto, m_nomeArq, m_nomeArqPDF;
    // XMLOriginal is the writer's document as it stands in memory.
    bool m_documentoAtual = false;
};

class TConhecimentos
{
public:
    explicit TConhecimentos(TZIDeCTe *componente);
    TConhecimentos(const TConhecimentos &) = delete;
    TConhecimentos &operator=(const TConhecimentos &) = delete;

    TZIDeCTe &Componente() const { return *m_componente; }

    Conhecimento *Add();
    Conhecimento *Items(int indice) const;
    Conhecimento *operator[](int indice) const { return Items(indice); }
    int Count() const { return int(m_itens.size()); }
    void Clear() { m_itens.clear(); }

    void GerarCTe();
    // Every document in order; the first failure stops (earlier ones stay signed).
    void Assinar();
    void Validar();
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

private:
    TZIDeCTe *m_componente;
    std::vector<std::unique_ptr<Conhecimento>> m_itens;
};

} // namespace cte
