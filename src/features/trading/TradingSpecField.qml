import QtQuick
import Morvelta

// One spec input of the buy form: as the product forms' spec field, with the option texts as
// they come.
SpecField {
    trimOptions: false
}
