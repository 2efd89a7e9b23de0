#include "fiscal/ServicosFiscaisPrincipal.h"

#include "app/UnitPrincipal.h"
#include "database/QVDB.h"
#include "fiscal/libFiscal.h"
#include "pos/ServicosFiscaisVenda.h"

void ConectarServicosFiscaisPrincipal()
{
    TServicosFiscaisPrincipal s = TFormPrincipal::ServicosFiscais();
    s.ContarPendentes = [] {
        TPendentesFiscais p;
        if (!DataModulo)
            return p;
        TFiscal fiscal;
        fiscal.ContarPendentes();
        DataModulo->Query().fecha();
        DataModulo->Transacao().commit();
        p.NFE55 = fiscal.QTDNFE55Pendentes;
        p.NFC65 = fiscal.QTDNFC65Pendentes;
        p.CTE57 = fiscal.QTDCTE57Pendentes;
        p.CTEOS67 = fiscal.QTDCTEOS67Pendentes;
        return p;
    };
    s.ContarRelatorioXML = [](int modelo, const QDateTime &referencia) {
        TFiscal fiscal;
        const bool existe = fiscal.ContarRelatorioXML(modelo, referencia.date());
        DataModulo->Transacao().commit();
        return existe;
    };
    s.EnviarRelatorioXML = [](int modelo) {
        TFiscal fiscal;
        fiscal.EnviarRelatorioXML(modelo);
    };
    TFormPrincipal::setServicosFiscais(s);

    TServicosFiscaisVenda venda = TServicosFiscaisVenda::atuais();
    venda.ImprimirCupom = [](int idNF) {
        TFiscal fiscal;
        fiscal.ID_NF = idNF;
        fiscal.ImprimirCupom();
        DataModulo->Query().fecha();
    };
    venda.ImprimirA4 = [](int idNF) {
        TFiscal fiscal;
        fiscal.ID_NF = idNF;
        fiscal.ImprimirA4();
        DataModulo->Query().fecha();
    };
    TServicosFiscaisVenda::instalar(venda);
}
