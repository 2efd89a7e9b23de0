/*
 * Stores one complete CT-e through TCTE and leaves its id in idCTe for a benchmark to work on. The
 * constructor first configures the issuer, then creates the row, fills and saves it, and last adds
 * the tax, cargo and key rows that hang from it. A single TCTE object carries the fields through
 * all these calls, so their order matters. The clients are inserted by cliente, and the keys of
 * the carried notes are computed by chave.
 */
#pragma once

// A CTE row for the CT-e benchmarks, built as the editor does: four parties (the
// recipient the taker), 20 NF-e keys, 5 cargo lines and an ICMS row, over a program
// terminal whose issuer signs with the throw-away certificate and validates
// against the shipped CT-e schemas.
#include "comum/ComponenteBench.h"
#include "comum/ProgramaBench.h"
#include "DadosEmissor.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "transport/cte/libCTE.h"

#include <QDir>

namespace {

constexpr int Chaves = 20;
constexpr int Cargas = 5;

struct CTeCompleto : ProgramaBench {
    int idCTe = 0;

    CTeCompleto()
    {
        // The folder has to exist before the link is placed in it, and both before the issuer is
        // configured with that path.
        QDir(pasta.path()).mkpath(QStringLiteral("Schemas"));
        QFile::link(QStringLiteral(TROVEX_SOURCE_DIR "/resources/schemas/cte"), pasta.filePath(QStringLiteral("Schemas/CTe")));
        ConfiguraEmissor(*config, pasta.filePath(QStringLiteral("Schemas")), pasta.path(),
                         PastaPki() + QStringLiteral("/ecnpj.pfx"), QStringLiteral("1234"));
        config->setSerieCTE(1);
        config->setNumeroCTE(1);
        TCTE c;
        // Novo yields the id, kept in idCTe. Carregar comes before the assignments below, since
        // loading the row after them could overwrite what they set.
        c.Novo();
        idCTe = c.ID_CTE;
        c.Carregar();
        c.ID_REMETENTE = cliente(QStringLiteral("REMETENTE LTDA"), QStringLiteral("12345678000195"));
        c.ID_EXPEDIDOR = cliente(QStringLiteral("EXPEDIDOR LTDA"), QStringLiteral("98765432000198"));
        c.ID_RECEBEDOR = cliente(QStringLiteral("RECEBEDOR LTDA"), QStringLiteral("45678901000175"));
        c.ID_DESTINATARIO = cliente(QStringLiteral("DESTINATARIO LTDA"), QStringLiteral("22233344000183"));
        // The taker is the same client as the recipient, and TOMA = 3 is the CT-e code for exactly
        // that; the two lines have to change together.
        c.ID_TOMADOR = c.ID_DESTINATARIO;
        c.TOMA = 3;
        c.CST = 0;
        c.VTPREST = Currency(1500);
        c.VREC = Currency(1500);
        c.VCARGA = Currency(80000);
        c.PROPRED = QStringLiteral("MOVEIS");
        c.RNTRC = QStringLiteral("12345678");
        c.CMUNINI = 4205407;
        c.XMUNINI = QStringLiteral("FLORIANOPOLIS");
        c.UFINI = QStringLiteral("SC");
        c.CMUNFIM = 4106902;
        c.XMUNFIM = QStringLiteral("CURITIBA");
        c.UFFIM = QStringLiteral("PR");
        c.Salvar();
        // Puts the id back after Salvar, so the rows added from here on belong to this CT-e
        // whatever Salvar left in the field.
        c.ID_CTE = idCTe;
        // The base is the whole price of the service, and the tax agrees with it: 12% of 1500 is
        // 180.
        c.VBC = Currency(1500);
        c.PICMS = Currency(12);
        c.VICMS = Currency(180);
        c.SalvarICMS();
        for (int i = 0; i < Cargas; ++i) {
            c.CUNID = i;
            c.TPMED = QStringLiteral("MEDIDA %1").arg(i);
            c.QCARGA = Currency(100 + i);
            c.InserirInfCarga();
        }
        for (int i = 0; i < Chaves; ++i) {
            c.CHAVE = chave(i + 1);
            c.InserirChave();
        }
    }

    // Inserts a client and returns its id, read as the highest in the table. This holds only while
    // ids grow and no one else inserts between the two statements. RAZAO is bound once and fills
    // both name columns.
    int cliente(const QString &razao, const QString &cnpj)
    {
        TDataModulo &d = *dm;
        d.Comando(QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, CNPJ, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, "
                                 "BAIRRO, COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, ATIVO) VALUES (1, :CNPJ, '9012345678', "
                                 ":RAZAO, :RAZAO, 'RUA A', '10', 'CENTRO', 4106902, 'CURITIBA', 'PR', 80020310, "
                                 "'4133334444', TRUE)"),
                  {{QStringLiteral("CNPJ"), cnpj}, {QStringLiteral("RAZAO"), razao}});
        return d.Consulta(QStringLiteral("SELECT MAX(ID) M FROM CLIENTES")).campo(QStringLiteral("M")).asInteger();
    }

    // A key of an NF-e number n of the sender, with its check digit.
    static QString chave(int n)
    {
        // The fixed head has 25 digits and holds the sender's CNPJ, the number takes 9 and the
        // tail 9, which makes 43; the check digit completes the 44. For n = 1 the number part is
        // 000000001. A number of more than 9 digits would make the key too long.
        const QString base = QStringLiteral("4212121234567800019555001") + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'))
                             + QStringLiteral("112345678");
        return base + QString::number(ZIDeDFeUtil::Modulo11(base));
    }
};

} // namespace
