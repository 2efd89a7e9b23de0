#pragma once

// The settings of the NF-e component: document model and layout, the NFC-e
// security code (CSC) and its id, QR-code version, writer switches and the
// storage folders of notes, events and number voidings.

#include "dfe/ZIDeConfiguracoesDocumento.h"
#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ZIDeIni.h"
#include "nfe/model/ZIDeConversaoNFe.h"

#include <QDateTime>
#include <QString>

#include <vector>

class TGeralConfNFe : public TGeralConf
{
public:
    explicit TGeralConfNFe(TConfiguracoes *owner);

    // The id keeps every digit given (zero-padded on the left to six); a text that
    // is no number is kept as "000000".
    QString IdCSC() const { return m_idCSC; }
    void SetIdCSC(const QString &v);
    // The NFC-e security code: a secret (enciphered in the INI, never logged).
    QString CSC() const { return m_csc; }
    // Stored without leading and trailing blanks.
    void SetCSC(const QString &v);
    TpcnModeloDF ModeloDF() const { return m_modeloDF; }
    void SetModeloDF(TpcnModeloDF v);
    int ModeloDFCodigo() const { return m_modeloDFCodigo; }
    TpcnVersaoDF VersaoDF() const { return m_versaoDF; }
    void SetVersaoDF(TpcnVersaoDF v) { m_versaoDF = v; }
    bool AtualizarXMLCancelado() const { return m_atualizarXMLCancelado; }
    void setAtualizarXMLCancelado(bool v) { m_atualizarXMLCancelado = v; }
    TpcnVersaoQrCode VersaoQRCode() const { return m_versaoQRCode; }
    void setVersaoQRCode(TpcnVersaoQrCode v) { m_versaoQRCode = v; }
    bool CamposFatObrigatorios() const { return m_camposFatObrigatorios; }
    void setCamposFatObrigatorios(bool v) { m_camposFatObrigatorios = v; }
    TForcarGeracaoTag ForcarGerarTagRejeicao938() const { return m_tag938; }
    void setForcarGerarTagRejeicao938(TForcarGeracaoTag v) { m_tag938 = v; }
    TForcarGeracaoTag ForcarGerarTagRejeicao906() const { return m_tag906; }
    void setForcarGerarTagRejeicao906(TForcarGeracaoTag v) { m_tag906 = v; }

    void Copiar(const TGeralConf &origem) override;
    void SalvarIni(TZIDeIni &ini) const override;
    void CarregarIni(const TZIDeIni &ini) override;

private:
    QString m_idCSC, m_csc;
    TpcnModeloDF m_modeloDF = TpcnModeloDF::moNFe;
    int m_modeloDFCodigo = 55;
    TpcnVersaoDF m_versaoDF = TpcnVersaoDF::ve400;
    bool m_atualizarXMLCancelado = false;
    TpcnVersaoQrCode m_versaoQRCode = TpcnVersaoQrCode::veqr200;
    bool m_camposFatObrigatorios = true;
    TForcarGeracaoTag m_tag938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag m_tag906 = TForcarGeracaoTag::fgtNunca;
};

class TArquivosConfNFe : public TArquivosConfComInutilizacao
{
public:
    explicit TArquivosConfNFe(TConfiguracoes *owner)
        : TArquivosConfComInutilizacao(owner, "SalvarApenasNFeProcessadas", "EmissaoPathNFe", "PathNFe")
    {
    }

    bool SalvarApenasNFeProcessadas() const { return m_apenasProcessados; }
    void setSalvarApenasNFeProcessadas(bool v) { m_apenasProcessados = v; }
    bool EmissaoPathNFe() const { return m_emissaoPath; }
    void setEmissaoPathNFe(bool v) { m_emissaoPath = v; }
    QString PathNFe() const { return m_pathDocumento; }
    void setPathNFe(const QString &v) { m_pathDocumento = v; }

    // Folder of a note's XML; model 0 takes the owning component's family name.
    QString GetPathNFe(const QDateTime &data, const QString &cnpj, const QString &ie, int modelo);
    QString GetPathInu(const QString &cnpj, const QString &ie, const QString &modelo);

    void Copiar(TArquivosConf &origem) override;
};

class TConfiguracoesNFe : public TConfiguracoesDocumento<TGeralConfNFe, TArquivosConfNFe>
{
public:
    explicit TConfiguracoesNFe(TZIDeDFe *owner = nullptr)
        : TConfiguracoesDocumento(owner, QStringLiteral("NFe"), QStringLiteral("ZIDeNFeServicos"))
    {
    }
};
