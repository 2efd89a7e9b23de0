// The fixed code lists of the NF editor's combo boxes.
#include "fiscal/libFiscal.h"

#include <initializer_list>
#include <utility>

namespace {

using Entradas = std::initializer_list<std::pair<int, const char *>>;

// Keeps the entries in the order given, since that order is also the position in the list.
// `posicao` is such a zero-based position and not a code; a caller that names none gets -2 in
// `selecionado`.
TFiscal::TListaFiscal lista(Entradas entradas, int posicao = -2)
{
    TFiscal::TListaFiscal l;
    // The literals hold accented letters, so they are decoded as UTF-8.
    for (const auto &[codigo, texto] : entradas)
        l.itens.append({QString::fromUtf8(texto), codigo});
    l.selecionado = posicao;
    return l;
}

} // namespace

TFiscal::TListaFiscal TFiscal::ListaModBC()
{
    return lista({{0, "0 - Margem Valor Agregado (%)"}, {1, "1 - Pauta (valor)"},
                     {2, "2 - Preço Tabelado Máximo (valor)"}, {3, "3 - Valor da Operação"}}, 3);
}

TFiscal::TListaFiscal TFiscal::ListaModBCST()
{
    return lista({{0, "0 – Preço tabelado ou máximo sugerido"}, {1, "1 - Lista Negativa (valor)"},
                     {2, "2 - Lista Positiva (valor)"}, {3, "3 - Lista Neutra (valor)"},
                     {4, "4 - Margem Valor Agregado (%)"}, {5, "5 - Pauta (valor)"}, {6, "6 - Valor da Operação"}}, 6);
}

// Both reasons share one set of codes, so a change to the ST list changes this one too.
TFiscal::TListaFiscal TFiscal::ListaMotDesICMS(int cst) { return ListaMotDesICMSST(cst); }

// The reasons offered depend on `cst`: 10, 70 and 90 share one list and 30 has its own. Any other
// value gives an empty list, so a caller must cope with having no entry to choose. Position -1
// goes with all three results.
TFiscal::TListaFiscal TFiscal::ListaMotDesICMSST(int cst)
{
    if (cst == 10 || cst == 70 || cst == 90)
        return lista({{3, "3 - Uso na agropecuária"}, {9, "9 - Outros"}, {12, "12 - Fomento agropecuário"}}, -1);
    else if (cst == 30)
        return lista({{6, "6 - Utilitários Motocicleta Área Livre"}, {7, "7 - SUFRAMA"}, {9, "9 - Outros"}}, -1);
    else
        return lista({}, -1);
}

TFiscal::TListaFiscal TFiscal::ListaModFrete()
{
    // The final 5 is a position: codes 0 to 4 fill positions 0 to 4, so position 5 holds code 9,
    // "Sem Transporte / Frete".
    return lista({{0, "0 - Contratação pelo Remetente"}, {1, "1 - Contratação pelo Destinatário"},
                     {2, "2 - Contração por Terceiros"}, {3, "3 - Transportado pelo Remetente"},
                     {4, "4 - Transportado pelo Destinatário"}, {9, "9 - Sem Transporte / Frete"}}, 5);
}

TFiscal::TListaFiscal TFiscal::ListaTpOp()
{
    // Code 0 comes last, so position and code differ: position 0 holds code 1 and position 3 holds
    // code 0.
    return lista({{1, "1 - Venda concessionária"}, {2, "2 - Faturamento direto"}, {3, "3 - Venda direta"},
                     {0, "0 - Outros"}});
}

TFiscal::TListaFiscal TFiscal::ListaCondVeic()
{
    return lista({{1, "1 - Acabado"}, {2, "2 - Inacabado"}, {3, "3 - Semi-acabado"}});
}

TFiscal::TListaFiscal TFiscal::ListaTpComb()
{
    // The leading zero exists only in the text; the code stored beside "01 - Álcool" is the
    // integer 1.
    return lista({{1, "01 - Álcool"}, {2, "02 - Gasolina"}, {3, "03 - Diesel"}, {16, "16 - Álcool/Gasolina"},
                     {17, "17 - Gasolina/Álcool/GNV"}, {18, "18 - Gasolina/Elétrico"}});
}

TFiscal::TListaFiscal TFiscal::ListaCCor()
{
    return lista({{1, "01 - Amarelo"}, {2, "02 - Azul"}, {3, "03 - Bege"}, {4, "04 - Branca"}, {5, "05 - Cinza"},
                     {6, "06 - Dourada"}, {7, "07 - Grena"}, {8, "08 - Laranja"}, {9, "09 - Marrom"},
                     {10, "10 - Prata"}, {11, "11 - Preta"}, {12, "12 - Rosa"}, {13, "13 - Roxa"}, {14, "14 - Verde"},
                     {15, "15 - Vermelha"}, {16, "16 - Fantasia"}});
}

TFiscal::TListaFiscal TFiscal::ListaTpRest()
{
    return lista({{0, "0 - Não há"}, {1, "1 - Alienação Fiduciária"}, {2, "2 - Arrendamento Mercantil"},
                     {3, "3 - Reserva de Domínio"}, {4, "4 - Penhor de Veículos"}, {9, "9 - outras"}});
}

TFiscal::TListaFiscal TFiscal::ListaTpVeic()
{
    // The codes have gaps, so a position must not be used as a code: position 7 holds code 10,
    // because 9 is absent.
    return lista({{2, "02 - CICLOMOTO"}, {3, "03 - MOTONETA"}, {4, "04 - MOTOCICLO"}, {5, "05 - TRICICLO"},
                     {6, "06 - AUTOMÓVEL"}, {7, "07 - MICRO-ÔNIBUS"}, {8, "08 - ÔNIBUS"}, {10, "10 - REBOQUE"},
                     {11, "11 - SEMIRREBOQUE"}, {13, "13 - CAMIONETA"}, {14, "14 - CAMINHÃO"},
                     {17, "17 - CAMINHÃO TRATOR"}, {18, "18 - TRATOR RODAS"}, {19, "19 - TRATOR ESTEIRAS"},
                     {20, "20 - TRATOR MISTO"}, {21, "21 - QUADRICICLO"}, {22, "22 - ESP / ÔNIBUS"},
                     {23, "23 - CAMINHONETE"}, {24, "24 - CARGA/CAM"}, {25, "25 - UTILITÁRIO"},
                     {26, "26 - MOTOR-CASA"}});
}

TFiscal::TListaFiscal TFiscal::ListaEspVeic()
{
    return lista({{1, "1 - Passageiro"}, {2, "2 - Carga"}, {3, "3 - Misto"}, {4, "4 - Corrida"}, {5, "5 - Tração"},
                     {6, "6 - Especial"}});
}

TFiscal::TListaFiscal TFiscal::ListaVIN()
{
    // The letters N and R exist only in the text; the entry's code is 0 or 1.
    return lista({{0, "N - Normal"}, {1, "R - Remarcado"}});
}
