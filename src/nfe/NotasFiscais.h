#pragma once

// The notes loaded in one NF-e component. Each note holds its model, its XML
// writer and reader, and the texts of the document as generated, signed and
// stored. The order of work is generate, sign, validate, send, save.

#include "dfe/ZIDeListaDocumentos.h"
#include "nfe/model/NFeClasses.h"
#include "nfe/xml/NFeXmlReader.h"
#include "nfe/xml/NFeXmlWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TZIDeNFe;
class TNotasFiscais;

class NotaFiscal : public TZIDeTextosDocumento
{
public:
    explicit NotaFiscal(TNotasFiscais &lista);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    TNFe &NFe() const { return *m_nfe; }

    // Builds the XML from the model with the configured writer options.
    QString GerarXml();
    // Checks the certificate against the issuer, generates and signs the note, hands
    // the signature values back to the model and, for an NFC-e, fills the QR code and
    // the consultation URL (the signed document then carries them).
    void Assinar();
    // Checks the signed (or else the generated) XML against the national schema.
    void Validar();
    bool GravarXML(const QString &nomeArquivo = QString(), const QString &pasta = QString());
    bool LerXml(const QString &xml);
    void Imprimir();
    void ImprimirPDF();
    // E-mails the note through the component's linked mail component: its XML attached
    // as "<key>-nfe.xml" and, with `enviarPDF`, its DANFE made by the linked DANFE as a
    // PDF file, besides the other files given.
    void EnviarEmail(const QString &para, const QString &assunto, const QStringList *mensagem = nullptr,
                     bool enviarPDF = true, const QStringList *copias = nullptr, const QStringList *anexos = nullptr,
                     const QStringList *responderPara = nullptr, const QStringList *copiasOcultas = nullptr);

    QString XMLAssinado() const { return m_xmlAssinado; }

    // The digits of the infNFe Id (the 44-digit access key).
    QString NumID() const;
    int cStat() const;
    QString Msg() const;
    bool Confirmada() const;
    bool Processada() const;

    // The note's default file name ("<key>-nfe.xml").
    QString CalcularNomeArquivo() const;
    // The full file name by the rules of the document folder.
    QString CalcularNomeArquivoCompleto(const QString &nomeArquivo = QString(), const QString &pasta = QString()) const;

private:
    // Runs the writer with the configured options; the document stays in the writer.
    void gerarDocumento();
    TZIDeNFe &componente() const;
    // The NFC-e QR code carries the signature's digest (version 1, and version 2 offline).
    bool QRCodeUsaDigest() const;
    // Computes the access key into the model as the writer will (numeric code included).
    void fixarChave();
    void preencherSupl();

    TNotasFiscais &m_lista;
    std::unique_ptr<TNFe> m_nfe;
    std::unique_ptr<TNFeXmlWriter> m_writer;
    std::unique_ptr<TNFeXmlReader> m_reader;
};

class TNotasFiscais : public TZIDeListaDocumentos<NotaFiscal, TNotasFiscais, TZIDeNFe>
{
public:
    explicit TNotasFiscais(TZIDeNFe *componente);
    TNotasFiscais(const TNotasFiscais &) = delete;
    TNotasFiscais &operator=(const TNotasFiscais &) = delete;

    void GerarNFe();
    bool GravarXML(const QString &caminho = QString());
    void Imprimir();
    void ImprimirPDF();

    bool LoadFromFile(const QString &arquivo, bool gerarXml = false);
    bool LoadFromStream(QIODevice &stream, bool gerarXml = false);
    bool LoadFromString(const QString &texto, bool gerarXml = false);
};
