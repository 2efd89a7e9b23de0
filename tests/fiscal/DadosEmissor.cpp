/*
 * Loads a TConfig with one fixed, fictitious issuer so that the fiscal tests and benchmarks share
 * the same identity. The folders, the certificate and its password come from the caller, and the
 * rest is constant. Tests compare some of these values with the requests sent, so a change here
 * can break them.
 */
#include "DadosEmissor.h"

#include "app/libConfig.h"

void ConfiguraEmissor(TConfig &c, const QString &schemas, const QString &arquivos, const QString &certificado,
                      const QString &senha)
{
    c.setNF_Local_Schemas(schemas);
    c.setNF_Local_Arquivos(arquivos);
    c.setNF_CertA1(true);
    c.setNF_LocalCertA1(certificado);
    c.setNF_Senha_Cert(senha);
    c.setNF_ID_CSC(QStringLiteral("2"));
    c.setNF_CSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
    c.setCNPJEmissor(QStringLiteral("11222333000181"));
    c.setIE_Emissor(QStringLiteral("9012345678"));
    c.setRazaoEmissor(QStringLiteral("LOJA DE TESTE LTDA"));
    c.setFantasiaEmissor(QStringLiteral("LOJA"));
    c.setLogradouroEmissor(QStringLiteral("RUA DAS FLORES"));
    c.setNumeroEmissor(QStringLiteral("100"));
    c.setBairroEmissor(QStringLiteral("CENTRO"));
    c.setMunicipioEmissor(QStringLiteral("FLORIANOPOLIS"));
    // The code begins with 42, the state code of SC, so it has to agree with the state set on the
    // next line.
    c.setCodMunEmissor(4205407);
    c.setUFEmissor(QStringLiteral("SC"));
    c.setCEP_Emissor(88010000);
    c.setCRT_Emissor(1);
    // The responsible technician, which the issuer's state requires.
    c.GravaConfig(QStringLiteral("NF_RESPTEC_CNPJ"), QStringLiteral("11444777000161"));
    c.GravaConfig(QStringLiteral("NF_RESPTEC_CONTATO"), QStringLiteral("SUPORTE TECNICO"));
    c.GravaConfig(QStringLiteral("NF_RESPTEC_EMAIL"), QStringLiteral("suporte@exemplo.com.br"));
    c.GravaConfig(QStringLiteral("NF_RESPTEC_FONE"), QStringLiteral("4833334444"));
}
