#pragma once

#include "dfe/ssl/ZIDeDFeSSLClass.h"
#include "dfe/codes/ZIDeDFeUtil.h"

// XML-signature back-end over libxml2: enveloped XML-DSig with Canonical XML 1.0, XSD
// validation and signature checks. Documents are parsed without entity substitution, DTD
// loading or network access, documents carrying a DOCTYPE are refused, and libxml2's
// process-wide settings are never changed.
class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass
{
public:
    explicit TDFeSSLXmlSignLibXml2(TDFeSSL *dfeSSL);

    QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignLibXml2"); }

    // Line breaks (CR, LF) are removed from the input before it is parsed and signed, so
    // the result has none and its signature covers exactly the returned bytes.
    QByteArray Assinar(const QByteArray &xml, const QString &docElement, const QString &infElement,
                       const QString &signatureNode, const QString &selectionNamespaces,
                       const QString &idSignature, const QString &idAttr,
                       const QString &idSignatureValue) override;
    bool Validar(const QByteArray &xml, const QString &arqSchema, QString &msgErro) override;
    bool ValidarAssinatura(const QByteArray &xml, QString &msgErro, const QString &infElement,
                           const QString &signatureNode = QString(),
                           const QString &selectionNamespaces = QString(),
                           const QString &configNode = QString(),
                           const QString &idSignature = QString(),
                           const TDFeVerificacaoAssinatura &exigencias = {}) override;

    // The same on a document already in memory (see TDFeSSLXmlSignClass).
    bool AssinarDocumento(_xmlDoc *doc, const QString &docElement, const QString &infElement,
                          TValoresAssinatura &valores) override;
    bool ValidarDocumento(_xmlDoc *doc, const QString &arqSchema, QString &msgErro, bool &suportado) override;

    virtual void VerificarValoresPadrao(QString &signatureNode, QString &selectionNamespaces);

private:
    // namespacesConferidos: every namespace declaration of the document is already
    // known to be absolute (they are not looked at again for the canonical forms).
    void assinarArvore(_xmlDoc *doc, const QString &uri, const QString &docElement, const QString &infElement,
                       const QString &idSignature, const QString &idSignatureValue, TValoresAssinatura &valores,
                       bool namespacesConferidos = false);
    bool validarArvore(_xmlDoc *doc, const QString &arqSchema, QString &msgErro);
};

// The signature template and the reference finder are the framework's own.
using ZIDeDFeUtil::GerarModeloAssinatura;
using ZIDeDFeUtil::ObterURIReferencia;
