#pragma once

// The notes loaded in one NF-e component. Each note holds its model, its XML
// writer and reader, and the texts of the document as generated, signed and
// stored. The order of work is generate, sign, validate, send, save.

#include "dfe/ZIDeDocumentoFiscal.h"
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

class EZIDeNFeException;

// What the document template needs to know of an NF-e or NFC-e (see ZIDeDocumentoFiscal.h).
struct TFamiliaNFe : TZIDeDescricaoDocumento<TNFe, TNFeXmlWriter, TNFeXmlReader, TZIDeNFe, TNotasFiscais,
                                              EZIDeNFeException, &TNFe::infNFe, &TNFe::Signature,
                                              &decltype(TNFe::ide)::nNF> {
    static QString Elemento(const TNFe &) { return QStringLiteral("NFe"); }
    static inline const QString kInf = QStringLiteral("infNFe");
    static const QString &Namespace();
    static inline const QString kSufixo = QStringLiteral("-nfe.xml");
    static inline const QString kSigla = QStringLiteral("NF-e");
    static constexpr bool kNomeParaUmSo = false;
    static inline const QString kFalhaDados = QStringLiteral("Falha na validação dos dados da nota: ");
    static inline const QString kFalhaModal = kFalhaDados;
    static constexpr bool kValidaGeradoEmMemoria = true;
    template <class Conf>
    static bool SalvarAoAssinar(Conf &conf)
    {
        return conf.Geral().Salvar() && !conf.Arquivos().SalvarApenasNFeProcessadas();
    }
};

class NotaFiscal : public TZIDeDocumentoFiscal<TFamiliaNFe>
{
public:
    explicit NotaFiscal(TNotasFiscais &lista);
    ~NotaFiscal() override;

    TNFe &NFe() const { return *m_modelo; }

    // Builds the XML from the model with the configured writer options.
    QString GerarXml() { return GerarXML(); }
    // Signing (see the template): for an NFC-e the QR code and the consultation URL
    // are filled too (the signed document then carries them); an NFC-e without its
    // CSC is refused first.
    // Checks the signed (or else the generated) XML against the national schema.
    void Validar();
    bool LerXml(const QString &xml) { return LerXML(xml); }
    void Imprimir();
    void ImprimirPDF();
    // E-mails the note through the component's linked mail component: its XML attached
    // as "<key>-nfe.xml" and, with `enviarPDF`, its DANFE made by the linked DANFE as a
    // PDF file, besides the other files given.
    void EnviarEmail(const QString &para, const QString &assunto, const QStringList *mensagem = nullptr,
                     bool enviarPDF = true, const QStringList *copias = nullptr, const QStringList *anexos = nullptr,
                     const QStringList *responderPara = nullptr, const QStringList *copiasOcultas = nullptr);

    // The signed XML as it stands (a note is not signed by asking).
    QString XMLAssinado() const { return m_xmlAssinado; }

    int cStat() const;
    QString Msg() const;
    bool Confirmada() const;
    bool Processada() const;

    // The note folder of the settings.
    QString CalcularPathArquivo() const override;

private:
    void opcoesDaFamilia() override;
    void antesDeAssinar() override;
    void gerarParaAssinar() override;
    void depoisDeAssinar() override;
    // The NFC-e QR code carries the signature's digest (version 1, and version 2 offline).
    bool QRCodeUsaDigest() const;
    // Computes the access key into the model as the writer will (numeric code included).
    void fixarChave() override;
    void preencherSuplemento() override;
    QString arquivoSchema() const override;

    // The NFC-e block was written before signing (its QR code needs no digest).
    bool m_suplAntes = false;
};

class TNotasFiscais : public TZIDeListaDocumentos<NotaFiscal, TNotasFiscais, TZIDeNFe>
{
public:
    explicit TNotasFiscais(TZIDeNFe *componente);

    void GerarNFe() { GerarTodos(); }
    void Imprimir();
    void ImprimirPDF();

    // LoadFromFile and LoadFromStream are the list's, over the two below.
    bool LoadFromString(const QString &texto, bool gerarXml = false);
    // A note file's text, read in the encoding its declaration names (one is put
    // before a text without); an unreadable file raises.
    static QString TextoDoArquivo(const QString &arquivo);
};
