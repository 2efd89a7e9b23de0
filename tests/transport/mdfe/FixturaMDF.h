#pragma once

// An MDF row with children on the fiscal tests' database, and the issuer with its
// certificate and the installed schemas for the builds.
#include "BancoFiscal.h"
#include "EmissorTeste.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "transport/mdfe/libMDF.h"
#include "testutil/PkiTeste.h"

#include <QTemporaryDir>

namespace {

class BancoMDF : public BancoFiscal
{
protected:
    void SetUp() override
    {
        BancoFiscal::SetUp();
        ASSERT_TRUE(arquivos.isValid());
    }
    TMDF mdf() { return TMDF(term.dm.get(), term.config.get()); }
    TConfig &cfg() { return *term.config; }

    // A header straight into MDF (own cargo, truck, open body, KG); its id.
    int linha(int serie, int numero, int tpemit = 2)
    {
        executa(QStringLiteral(
                    "INSERT INTO MDF (TPEMIT, SERIE, NMDF, DHEMI, DHINIVIAGEM, UFINI, UFFIM, RNTRC, CIOT, VEIC_CINT, "
                    "VEIC_PLACA, VEIC_RENAVAM, VEIC_TARA, VEIC_CAP_KG, VEIC_CAP_M3, VEIC_TPROD, VEIC_TPCAR, VEIC_UF, "
                    "CUNID, QCARGA, VCARGA, CSTAT, NPROT, XMOTIVO, INFCPL, INFADFISCO) VALUES (:TPEMIT, :SERIE, :NMDF, "
                    "'2026-12-10 08:00:00', '2026-12-10 09:00:00', 'SC', 'PR', '12345678', '', 'T01', 'ABC1D23', "
                    "'12345678901', 8000, 20000, 60, 1, 1, 'SC', 1, 1500.5, 25000.75, 100, '141260000001', "
                    "'Autorizado o uso do MDF-e', 'CARGA SECA', 'SEM OBS')"),
                {{"TPEMIT", tpemit}, {"SERIE", serie}, {"NMDF", numero}});
        return valor(QStringLiteral("SELECT MAX(ID) FROM MDF")).asInteger();
    }
    // Every child kind under `id`: a loading place, two route states, a driver, a
    // trailer of body type `tpCarReboque`, an unloading place with `docs` (model, key),
    // and an insurance with an endorsement.
    void filhos(int id, const QList<std::pair<int, QString>> &docs, int tpCarReboque = 0)
    {
        TMDF m = mdf();
        m.ID_MDF = id;
        executa(QStringLiteral("INSERT INTO MDF_CARREGA (ID_MDF, CMUNCARREGA, XMUNCARREGA) VALUES (:ID, 4205407, "
                               "'FLORIANOPOLIS')"), {{"ID", id}});
        executa(QStringLiteral("INSERT INTO MDF_PERCURSOS (ID_MDF, UFPER) VALUES (:ID, 'PR')"), {{"ID", id}});
        executa(QStringLiteral("INSERT INTO MDF_PERCURSOS (ID_MDF, UFPER) VALUES (:ID, 'SP')"), {{"ID", id}});
        m.InsereCondutor(id, QStringLiteral(" JOAO DA SILVA "), QStringLiteral("529.982.247-25"),
                         QStringLiteral("joao@exemplo.com.br"));
        m.InsereReboque(QStringLiteral("R01"), QStringLiteral("XYZ9K87"), QStringLiteral("98765432109"), 5000, 30000,
                        80, tpCarReboque, QStringLiteral("SC"));
        const int descarga = m.InsereDescarga(id, 4106902, QStringLiteral("CURITIBA"));
        for (const auto &[modelo, chave] : docs)
            m.InsereDocumentoDescarga(descarga, modelo, chave);
        m.SEGURADORA_RAZAO = QStringLiteral("SEGURADORA TESTE SA");
        m.SEGURADORA_CNPJ = QStringLiteral("11.444.777/0001-61");
        m.SEGURO_NAPOLICE = QStringLiteral("AP123456");
        m.SEGURADORA_RESPONSAVEL_TIPO = 1;
        m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = QStringLiteral("11.222.333/0001-81");
        m.InsereAverbacao(m.InsereSeguro(), QStringLiteral("AV000001"));
    }
    int conta(const QString &sql, int id)
    {
        return valor(sql, {{"ID", id}}).asInteger();
    }

    QTemporaryDir arquivos;
};

// The same with the issuer of the fiscal tests set up to sign.
class EmissaoMDF : public BancoMDF
{
protected:
    void SetUp() override
    {
        BancoMDF::SetUp();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ConfiguraEmissorTeste(cfg(), arquivos.path());
    }
};

// Appends the modulo-11 check digit to 43 digits.
inline QString chaveValida(const QString &inicio43)
{
    return inicio43 + QString::number(ZIDeDFeUtil::Modulo11(inicio43));
}

} // namespace
