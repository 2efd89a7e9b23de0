#pragma once

// What the CT-e printout tests share: a filled CT-e, a component with loaded
// documents, a small DACTE layout standing in for the A4 and A5 ones, and the
// printer output recorded instead of printed.
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "platform/report/Documento.h"
#include "testutil/ImpressaoQt.h"

#include "ImpressaoGravada.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace AjudaImpressaoCTe {

// "35" "2412" CNPJ 11222333000181, model 57, series 1, the number, emission 1, a code
// and a check digit: 44 digits.
QString Chave(int nCT);
// A model-57 CT-e numbered nCT issued 14/12/2024 10:20:30, recipient "Mercado Bom
// Preço" (CNPJ 98765432000110), taker the sender.
void Preenche(cte::TCTe &c, int nCT);

using ImpressaoGravada::Textos;
using ImpressaoGravada::TextoTudo;
// A field of pdfinfo's report on the file ("Title", "Subject", "Keywords").
QString InfoPdf(const QString &pdf, const QString &campo);

using ImpressaoGravada::SaidaGravada;

// A DACTE layout of one title band ("LAYOUT <nome>", the number and the key) and
// a detail band over the documents table. Counts the instances alive and can fail
// at the n-th creation.
class LayoutTeste : public cte::TfrmDACTeRL
{
public:
    explicit LayoutTeste(const QString &nome);
    ~LayoutTeste() override;
    void Montar() override;
    static cte::TfrmDACTeRL::Fabrica Fabrica(const QString &nome);
    static int vivos;
    static int criados;
    static int falharNaCriacao; // 0: never
private:
    QString m_nome;
};

// Registers the two test layouts ("A4" and "A5").
void RegistraLayouts();

} // namespace AjudaImpressaoCTe
