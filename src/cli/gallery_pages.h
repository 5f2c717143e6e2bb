#pragma once

#include <string>
#include <vector>

#include "cli/gallery_manifest.h"

namespace tarvik::cli {

/// Which group of alike maps a gallery's map belongs to, in words and as a sort key.
struct GroupMark {
  std::string text;     ///< "same map, group 2; variants, set 1"; empty when alone
  std::string sortKey;  ///< groups first, in their order
};

/// Marks the maps that hold the same bytes or the same map (the --duplicates rule) with
/// one numbered group each, and the scenarios that share their terrain (`MapIdentity::
/// terrain`) while their maps differ with one numbered set of variants each. Groups and
/// sets are numbered in the order of their first maps.
std::vector<GroupMark> MarkGroups(const std::vector<GalleryMap>& maps);

/// index.html: every map in a table that gallery.js sorts, filters and shows as a grid.
std::string IndexHtml(const std::vector<GalleryMap>& maps);

/// maps/<stem>.html: one map's record, its three pictures and its players.
std::string MapPageHtml(const GalleryMap& map);

}  // namespace tarvik::cli
